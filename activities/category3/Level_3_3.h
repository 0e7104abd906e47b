// Letter pairs: four capital letters stand in boxes on the left and the same
// four small letters on the right, each column in its own random order. The
// child draws a line from each capital letter to its small letter. A right
// line stays and the letter is spoken; a wrong one vanishes and the box under
// the finger shakes with a buzz. Four joins finish a question; there are
// thirty.
#pragma once

#include <array>
#include <vector>

#include "frame/FourPairs.h"

class Level_3_3 : public Activity<Level_3_3, FourPairs> {
public:
    static constexpr const char* kName = "Level_3_3";
    static constexpr int kQuestions = 30;
    void init();

    void Start_Pause(float dt) override;

protected:
    void onJoined(size_t k) override;

private:
    // The character code of pair i (0 .. 3): the shuffled list's first entry
    // is left out, so the four letters always differ.
    int letter(int i) const { return alphabetCodes[size_t(i + 1)]; }

    // The starts are the capital letters' boxes, the ends the small ones';
    // each box's marker lies under its middle.
    std::array<eng::Sprite*, kPairs>& capitalBoxes = starts;
    std::array<eng::Sprite*, kPairs>& smallBoxes = ends;
    std::vector<int> alphabetCodes;
    std::array<eng::Label*, kPairs> capitalLabels{}, smallLabels{};
};
