/*
 * Goes through the whole game by touch, finding what to tap by image name and checking by scene
 * name where each tap led. For each stop it reaches the right category menu, opens the item, plays
 * the scene with its registered player and takes the way out. Taps only start a change of scene,
 * so frames are run before the next check. The first failure ends the tour, with the stops so far
 * kept in the result.
 */
#include "autoplay/Tour.h"

#include "app/GameState.h"
#include "app/Level_1.h"
#include "engine/button.h"
#include "platform/headless/inspect.h"

namespace autoplay {

// A route covering items 4 to 6 gives three stops with the same scene. The list is built on the
// first call and shared after that.
const std::vector<TourStop>& tourStops() {
    static const std::vector<TourStop> stops = [] {
        std::vector<TourStop> v;
        for (const Level_1::Route& r : Level_1::routes())
            for (int item = r.firstItem; item <= r.lastItem; ++item) v.push_back({r.level, item, r.scene});
        return v;
    }();
    return stops;
}

TourResult tour(Driver& d, double mistakes, double timeLimit, const std::function<void(const StopResult&)>& stopDone) {
    TourResult out;
    auto tapImage = [&](const std::string& image) {
        eng::Node* n = headless::firstByImage(d.scene(), image);
        if (!n) {
            out.failure = image + " is not in " + d.sceneName();
            return false;
        }
        d.tap(headless::centreOf(n));
        return true;
    };
    auto expectScene = [&](const std::string& want) {
        if (d.sceneName() == want) return true;
        if (out.failure.empty()) out.failure = "in " + d.sceneName() + " where " + want + " was expected";
        return false;
    };
    if (!expectScene("HelloWorld")) return out;
    for (const TourStop& s : tourStops()) {
        if (d.stopped()) {
            out.failure = "the run was ended";
            return out;
        }
        // A menu already showing the right category is used as it is. Going from the menu of
        // category 1 to category 2 leads through the home scene, where Main_Btn_2.png is tapped.
        if (d.sceneName() != "Level_1" || STORE_LEVEL != s.category) {
            if (d.sceneName() == "Level_1") {
                if (!tapImage("Home_BTN.png")) return out;
                d.advance(1.5);
            }
            if (!expectScene("HelloWorld")) return out;
            if (!tapImage("Main_Btn_" + std::to_string(s.category) + ".png")) return out;
            d.advance(1.0);
        }
        if (!expectScene("Level_1")) return out;
        if (!tapImage("Level_" + std::to_string(s.category) + "_L" + std::to_string(s.item) + ".png")) return out;
        d.advance(1.5);
        StopResult r{s, d.sceneName(), {}, {}};
        const Player* player = playerFor(s.scene);
        // A missing player is reported ahead of a wrong scene. The stop is recorded either way,
        // with nothing played.
        if (r.reached != s.scene || !player) {
            out.failure =
                std::string(s.scene) + (player ? " was not opened (" + r.reached + " was)" : " has no player");
            out.stops.push_back(r);
            return out;
        }
        // The seed comes from the stop alone (category 2, item 3 gives 23), so the player's
        // choices are seeded alike whatever was played before.
        r.played = play(d, *player, mistakes, uint64_t(s.category * 10 + s.item), timeLimit);
        if (!r.played.completed) {
            out.failure = std::string(s.scene) + ": " + r.played.failure;
            out.stops.push_back(r);
            return out;
        }
        d.advance(1.0);
        // Home from the popup where there is one, otherwise back to the menu.
        if (eng::Button* home = headless::pressableButton(d.scene(), "Home_BTN.png")) {
            d.tap(headless::centreOf(home));
        } else if (!tapImage("Back_BTN.png")) {
            out.stops.push_back(r);
            return out;
        }
        d.advance(1.5);
        r.after = d.sceneName();
        out.stops.push_back(r);
        // Called before the check on where the way out led, so it hears of a stop that ended in
        // the wrong scene too, but not of one that failed earlier.
        if (stopDone) stopDone(r);
        if (r.after != "HelloWorld" && r.after != "Level_1") {
            out.failure = std::string(s.scene) + " led to " + r.after + ", not home or to the menu";
            return out;
        }
    }
    // Back home at the end.
    if (d.sceneName() == "Level_1") {
        if (!tapImage("Home_BTN.png")) return out;
        d.advance(1.5);
    }
    // The result can be ignored: a wrong scene has already been written to the failure text.
    expectScene("HelloWorld");
    return out;
}

}  // namespace autoplay
