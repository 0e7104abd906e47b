// Clock reading: four clock faces stand in a column on the left and four
// cards with full hours ("3:00") on the right, each column in its own random
// order. The child draws a line from each clock to the card that tells its
// time. A right line stays and the hour is spoken; a wrong one vanishes, and
// the card under the finger shakes with a buzz. Four joins finish a question;
// there are thirty.
#pragma once

#include <array>
#include <vector>

#include "frame/FourPairs.h"

class Level_2_7 : public Activity<Level_2_7, FourPairs> {
public:
    static constexpr const char* kName = "Level_2_7";
    static constexpr int kQuestions = 30;
    void init();

    void Start_Pause(float dt) override;

protected:
    void onJoined(size_t k) override;
    void shrinkQuestion() override;

private:
    // h(i), the hour of clock i and card i: the shuffled pool's first entry
    // is left out, so the four hours always differ.
    int hour(int i) const { return hourPool[size_t(i + 1)]; }

    // The starts are the clocks, the ends the cards, whose hidden hit areas
    // are wider than the cards the child sees.
    std::array<eng::Sprite*, kPairs>& clocks = starts;
    std::array<eng::Sprite*, kPairs>& cards = ends;
    std::vector<int> hourPool;
    std::vector<int> cardStyles;
    std::array<eng::Label*, kPairs> hourLabels{};
};
