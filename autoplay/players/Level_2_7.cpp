// Clock reading: a clock still waiting for its line carries the same tag as
// the card that tells its time; the child draws from the clock to that card.
#include <vector>

#include "autoplay/Autoplay.h"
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
    static eng::Node* withTag(const std::vector<eng::Node*>& v, int tag) {
        for (eng::Node* n : v)
            if (n->getTag() == tag) return n;
        return nullptr;
    }
    // A clock not joined yet and fully grown in.
    static eng::Node* freeClock(eng::Node* scene, std::mt19937* rng) {
        std::vector<eng::Node*> free;
        for (eng::Node* c : shown(scene, "L27_Watch_"))
            if (c->getTag() > 0 && !c->isRunningAnyAction()) free.push_back(c);
        if (free.empty()) return nullptr;
        return rng ? free[(*rng)() % free.size()] : free.front();
    }
    static std::optional<Move> right(eng::Node* scene) {
        eng::Node* clock = freeClock(scene, nullptr);
        if (!clock) return std::nullopt;
        eng::Node* card = withTag(shown(scene, "L27_Time_"), clock->getTag());
        if (!card) return std::nullopt;
        return Move::drag(headless::centreOf(clock), card->getPosition());
    }
    // Another clock's card (joined or not), or empty space between the
    // columns.
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        eng::Node* clock = freeClock(scene, &rng);
        if (!clock) return std::nullopt;
        std::vector<eng::Node*> others;
        for (eng::Node* c : shown(scene, "L27_Time_"))
            if (c->getTag() != clock->getTag()) others.push_back(c);
        eng::Vec2 to{568, 320};
        if (!others.empty() && rng() % 4 != 0) to = others[rng() % others.size()]->getPosition();
        return Move::drag(headless::centreOf(clock), to);
    }
};

RegisterPlayer reg("Level_2_7", {ClockReading::right, ClockReading::wrong});

}  // namespace

}  // namespace autoplay
