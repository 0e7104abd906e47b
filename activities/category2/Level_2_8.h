// Missing numbers: a row of four to eight numbers in order stands across the
// upper middle, two of them filled in, the others empty circles. Below, a
// grid holds the numbers 1 to 25 on coloured circles in random places. The
// child drags the missing numbers into the row; a circle says its number
// when picked up, a right drop sparkles, a wrong one goes back with a swipe.
// A complete row is praised; there are thirty rows.
#pragma once

#include <array>
#include <vector>

#include "engine/label.h"
#include "frame/ActivityFrame.h"

class Level_2_8 : public Activity<Level_2_8> {
public:
    static constexpr const char* kName = "Level_2_8";
    static constexpr int kQuestions = 30;
    static constexpr int kNumbers = 25;
    // The tag of a circle out of play (given or placed), and `held` with no
    // circle held.
    static constexpr int kNone = 100;
    void init();

    void Start_Pause(float dt) override;
    // Number k was placed in the row: sparkle there, and praise once the row
    // is full (counting its filled places from `start`).
    using ActivityFrame::Method_Step_1;
    void Method_Step_1(int start, int k);

protected:
    void shrinkQuestion() override;
    bool onTouchBegan(eng::Vec2 p) override;
    void onTouchMoved(eng::Vec2 p) override;
    void onTouchEnded(eng::Vec2 p) override;

private:
    // Circle k's picture, in one of twelve colours.
    static std::string colourOf(int k);
    // Gap k shows the coloured circle of k with its number.
    void fillGap(int k);
    eng::Vec2 home(int k) const { return gridSpot[size_t(gridOrder[size_t(k - 1)])]; }

    std::vector<int> gridOrder;                      // piece k stands at grid place gridOrder[k - 1]
    std::array<eng::Vec2, kNumbers + 1> gridSpot{};  // places 1 to 25
    std::array<eng::Vec2, kNumbers + 1> gapSpot{};   // numbers 1 to 25; far away unless in the row
    eng::Vec2 farGap;                                // where the gaps of numbers outside the row wait
    eng::Vec2 parkedSpot;                            // where placed circles and idle dots wait
    int rowLength = 4;
    int firstNumber = 1;
    std::vector<int> rowNumbers;  // shuffled; the first two are given
    // Index k - 1 holds the nodes of number k.
    std::array<eng::Sprite*, kNumbers> gaps{}, gapDots{}, pieces{}, pieceDots{};
    std::array<eng::Label*, kNumbers> gapLabels{}, pieceLabels{};
};
