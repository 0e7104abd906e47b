// Numbered boxes with seven pictures: runs of 3 to 6 boxes out of 1 to 7,
// all seven boxes on the first question.
#pragma once

#include "activities/category1/NumberedBoxes.h"

class Level_1_3 : public Activity<Level_1_3, NumberedBoxes> {
public:
    static constexpr const char* kName = "Level_1_3";
    void init();
};
