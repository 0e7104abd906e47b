// Numbered boxes with twelve pictures: runs of 3 to 8 boxes out of 1 to 11,
// all twelve boxes on the first question.
#pragma once

#include "activities/category1/NumberedBoxes.h"

class Level_1_2 : public Activity<Level_1_2, NumberedBoxes> {
public:
    static constexpr const char* kName = "Level_1_2";
    void init();
};
