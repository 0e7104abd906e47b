// The storm: a seeded stream of random play over one scene, as a hostile
// small child would give it: taps, drags (some with a palm resting on the
// screen all the while), two and three fingers at once, the
// back key, the game sent to the background and back, and waits. In a drag
// with a resting palm only one of the two may move anything. Afterwards
// the back key must still lead home and an activity must still play to its
// end; a scene where any of these fails is stuck.
#pragma once

#include <cstdint>
#include <string>

#include "platform/headless/runtime.h"

namespace storm {

struct Result {
    long events = 0;
    long sceneChanges = 0;
    bool reachedHome = false;
    bool playedToEnd = false;
    std::string activity;  // the activity played to its end afterwards
    std::string stuck;     // why the scene counts as stuck (or broken), empty when it is not
};

// Starts `scene` as its menu item would on a fresh runtime and storms it
// with `events` random events from `seed`; then the checks. `activity` names
// the activity played afterwards: the scene itself when it has a player,
// and then the very instance that was stormed (opened again from its menu
// whenever the storm left it), played on from where the storm left it.
Result run(const std::string& scene, long events, uint64_t seed, const std::string& activity);

}  // namespace storm
