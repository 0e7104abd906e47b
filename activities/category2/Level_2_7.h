// Clock reading: four clock faces stand in a column on the left and four
// cards with full hours ("3:00") on the right, each column in its own random
// order. The child draws a line from each clock to the card that tells its
// time. A right line stays and the hour is spoken; a wrong one vanishes, and
// the card under the finger shakes with a buzz. Four joins finish a question;
// there are thirty.
#pragma once

#include <array>
#include <vector>

#include "engine/draw_node.h"
#include "frame/ActivityFrame.h"

class Level_2_7 : public Activity<Level_2_7> {
public:
    static constexpr const char* kName = "Level_2_7";
    static constexpr int kQuestions = 30;
    static constexpr int kPairs = 4;
    void init();

    void Start_Pause(float dt) override;

protected:
    void shrinkQuestion() override;
    bool onTouchBegan(eng::Vec2 p) override;
    void onTouchMoved(eng::Vec2 p) override;
    void onTouchEnded(eng::Vec2 p) override;

private:
    // h(i), the hour of clock i and card i: the shuffled pool's first entry
    // is left out, so the four hours always differ.
    int hour(int i) const { return hourPool[size_t(i + 1)]; }

    // `held` (frame) is 1 + the clock whose line is being drawn, 0 for none.
    int matched = 0;  // clocks joined in this question
    std::vector<int> hourPool;
    std::vector<int> rowYs;
    eng::Vec2 farSpot;
    std::array<eng::Vec2, kPairs> clockSpot{}, cardSpot{};
    std::vector<int> cardStyles;
    // Clock i and card i belong together. Both carry the tag i + 1 until
    // they are joined, then 0.
    std::array<eng::Sprite*, kPairs> clocks{}, tracers{}, cards{}, cardHits{};
    std::array<eng::Label*, kPairs> hourLabels{};
    std::array<eng::DrawNode*, kPairs> lines{};
};
