/*
 * Describes a seven-picture game and passes it to NumberedBoxes::build, which starts play; in each
 * run boxes plus lastOffset is 7, so no run passes the last picture.
 */
#include "activities/category1/Level_1_3.h"

#include "app/SceneRegistry.h"

static game::RegisterScene<Level_1_3> registration("Level_1_3");

void Level_1_3::init() {
    BoxesSetup s;
    s.pictureCount = 7;
    s.pictureFormat = "L1_Item_8_%d.png";
    // Four pictures over three.
    s.trayCells = {{212, 200}, {412, 200}, {612, 200}, {812, 200}, {262, 100}, {462, 100}, {662, 100}};
    s.firstRun = {7, 0, {312, 550}};
    // Any run may end at 7.
    s.laterRuns = {
        {3, 4, {312, 450}},
        {4, 3, {412, 500}},
        {5, 2, {312, 500}},
        {6, 1, {312, 500}},
    };
    build(s);
}
