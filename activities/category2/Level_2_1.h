// Number keyboard: free play. A computer fills the screen; its keyboard has
// thirty number keys. Pressing key n speaks the number, shows it in large
// digits with its name below in fresh random colours, and bursts a sparkle
// above the keyboard. Nothing is asked or counted; the child leaves by the
// back button or the back key.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "frame/ActivityFrame.h"

class Level_2_1 : public Activity<Level_2_1> {
public:
    static constexpr const char* kName = "Level_2_1";
    static constexpr int kKeys = 30;
    void init();

    // Free play asks no questions.
    void Start_Pause(float) override {}
    // The name of zero, spoken once a second after the scene opens.
    void Start_Vocal(float dt);
    // Key n (1 to 30) was pressed.
    void keyPressed(int n);

    // Where key n sits on the computer picture (its own coordinates).
    static eng::Vec2 keySpot(int n);

private:
    static eng::Color3B randomColor();

    std::vector<std::string> numberNames;  // entry k names the number k
    std::string currentName;
    eng::Sprite* computer = nullptr;
    std::array<eng::Button*, kKeys> keys{};
    std::array<eng::Label*, kKeys> keyLabels{};
    eng::Label* numeralLabel = nullptr;
    eng::Label* nameLabel = nullptr;
    eng::ParticleSystem* lastSparkle = nullptr;
};
