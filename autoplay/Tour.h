// The whole game, as a child goes through it: from the home scene, each
// category button, each picture of its menu, the activity played to its end,
// and the way back home through the popup (or the back button where an
// activity has no popup). The tour test plays it headless; `pebblewick
// --autoplay` plays it in the window, and the tour benchmark measures it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "autoplay/Autoplay.h"

namespace autoplay {

struct TourStop {
    int category, item;
    const char* scene;
};
// Every menu item of every category, in menu order (from the menu's routes).
const std::vector<TourStop>& tourStops();

struct StopResult {
    TourStop stop;
    std::string reached;  // the scene the menu item opened
    Result played;
    std::string after;  // the scene the way out led to
};

struct TourResult {
    std::vector<StopResult> stops;
    std::string failure;  // empty when every stop was played and the tour ended at home
};

// Plays the tour from the home scene of a launched game. Activity k is
// played with the seed category * 10 + item and the given share of
// mistakes. `stopDone` hears of each stop as it ends. The tour stops at the
// first thing that goes wrong and says what in `failure`.
TourResult tour(Driver& d, double mistakes, double timeLimitPerActivity = 900,
                const std::function<void(const StopResult&)>& stopDone = {});

}  // namespace autoplay
