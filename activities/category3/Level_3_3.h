// Letter pairs: four capital letters stand in boxes on the left and the same
// four small letters on the right, each column in its own random order. The
// child draws a line from each capital letter to its small letter. A right
// line stays and the letter is spoken; a wrong one vanishes and the box under
// the finger shakes with a buzz. Four joins finish a question; there are
// thirty.
#pragma once

#include <array>
#include <vector>

#include "engine/draw_node.h"
#include "frame/ActivityFrame.h"

class Level_3_3 : public Activity<Level_3_3> {
public:
    static constexpr const char* kName = "Level_3_3";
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
    // The character code of pair i (0 .. 3): the shuffled list's first entry
    // is left out, so the four letters always differ.
    int letter(int i) const { return alphabetCodes[size_t(i + 1)]; }

    // `held` (frame) is the pair number 1 .. 4 whose line is being drawn, 0 for none.
    int matchedPairs = 0;
    std::vector<int> alphabetCodes;
    std::vector<int> rowHeights;
    eng::Vec2 farSpot;
    std::array<eng::Vec2, kPairs> capitalPos{}, smallPos{};
    // Box i of each column belongs to pair i + 1 and carries that tag until
    // the pair is joined, then 0.
    std::array<eng::Sprite*, kPairs> capitalBoxes{}, smallBoxes{}, capitalMarkers{}, smallMarkers{};
    std::array<eng::Label*, kPairs> capitalLabels{}, smallLabels{};
    std::array<eng::DrawNode*, kPairs> pairLines{};
};
