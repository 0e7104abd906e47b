#include "activities/category1/Level_1_2.h"

#include "app/SceneRegistry.h"

static game::RegisterScene<Level_1_2> registration("Level_1_2");

void Level_1_2::init() {
    BoxesSetup s;
    s.pictureCount = 12;
    s.pictureFormat = "L1_Item_7_%d.png";
    // Three rows of four at y = 200, 120, 40.
    for (int c = 1; c <= 12; ++c)
        s.trayCells.push_back({212.f + 200.f * float((c - 1) % 4), 200.f - 80.f * float((c - 1) / 4)});
    s.firstRun = {12, 0, {312, 600}};
    // A later run never reaches 12: only the first question shows box 12.
    s.laterRuns = {
        {3, 8, {312, 450}}, {4, 7, {412, 500}}, {5, 6, {312, 500}},
        {6, 5, {312, 500}}, {7, 4, {312, 550}}, {8, 3, {312, 550}},
    };
    build(s);
}
