// Clock reading: the clocks are the starts and the cards that tell their
// times the ends (players/FourPairs.h).
#include <vector>

#include "autoplay/Autoplay.h"
#include "autoplay/players/FourPairs.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

struct ClockReading {
    // The clock faces and the cards the child sees (the cards' hidden hit
    // areas lie under the background).
    static std::vector<eng::Node*> shown(eng::Node* scene, const char* prefix) {
        return headless::findAll(scene, [prefix](eng::Node* n) {
            return headless::imageStartsWith(n, prefix) && n->getLocalZOrder() >= 1 && headless::isSeen(n);
        });
    }
    static std::optional<Move> right(eng::Node* scene) {
        return fourpairs::right(shown(scene, "L27_Watch_"), shown(scene, "L27_Time_"));
    }
    // Another clock's card (joined or not), or empty space between the
    // columns.
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        eng::Node* clock = fourpairs::freeStart(shown(scene, "L27_Watch_"), &rng);
        if (!clock) return std::nullopt;
        std::vector<eng::Node*> others = fourpairs::otherEnds(shown(scene, "L27_Time_"), clock);
        eng::Vec2 to = fourpairs::kEmptySpace;
        if (!others.empty() && rng() % 4 != 0) to = others[rng() % others.size()]->getPosition();
        return Move::drag(headless::centreOf(clock), to);
    }
};

RegisterPlayer reg("Level_2_7", {ClockReading::right, ClockReading::wrong});

}  // namespace

}  // namespace autoplay
