// Coin matching: the name of a coin is written in a circle at the top and
// three coin pictures wait below; the child drags the coin that the name
// tells into the circle. Fifteen coins complete the game. The name is spoken
// only when the child asks with the sound button, and after a right drop.
#pragma once

#include <string>
#include <vector>

#include "frame/ActivityFrame.h"

class Level_2_3 : public Activity<Level_2_3> {
public:
    static constexpr const char* kName = "Level_2_3";
    static constexpr int kQuestions = 15;
    void init();

    void Start_Pause(float dt) override;

protected:
    std::string questionVoice() const override;
    eng::Vec2 praiseSpot() const override { return targetDot->getPosition(); }
    void shrinkQuestion() override;

private:
    // The coin asked in this question.
    int askedCoin() const { return coinOrder[size_t(pick)]; }

    std::vector<std::string> coinNames;  // entry j names coin j
    int coinCount = 0;
    std::vector<int> coinOrder;  // reshuffled every question; 1 to 3 are offered
    int pick = 1;                // the asked coin's place in coinOrder, and the right picture's tag
    std::string currentName;
    eng::Vec2 circlePos;
    eng::Vec2 homePos[3];
    eng::Sprite* nameCircle = nullptr;
    eng::Label* nameLabel = nullptr;
    eng::Sprite* targetDot = nullptr;
};
