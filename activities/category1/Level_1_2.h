// Numbered boxes with twelve pictures: runs of 3 to 8 boxes out of 1 to 11,
// all twelve boxes on the first question.
#pragma once

#include "activities/category1/NumberedBoxes.h"

class Level_1_2 : public BoxesActivity<Level_1_2> {
public:
    static constexpr const char* kName = "Level_1_2";
    void init();
};
