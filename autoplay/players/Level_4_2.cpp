// Connect the dots: the dots on screen carry their numbers as tags until a
// line has left them (then 100). The lowest number still carried is the dot
// to draw from, and the line goes to the dot of the next number.
#include <vector>

#include "autoplay/Autoplay.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

struct ConnectTheDots {
    // The dots of the question the child sees, grown in and standing still
    // (the numbers not asked wait far off screen).
    static std::vector<eng::Node*> shown(eng::Node* scene) {
        return headless::findAll(scene, [](eng::Node* n) {
            eng::Vec2 p = n->getPosition();
            return headless::imageStartsWith(n, "L42_Dot_") && headless::isSeen(n) && !n->isRunningAnyAction() &&
                   p.x >= 0 && p.x <= 1136 && p.y >= 0 && p.y <= 640;
        });
    }
    static eng::Node* withTag(const std::vector<eng::Node*>& v, int tag) {
        for (eng::Node* n : v)
            if (n->getTag() == tag) return n;
        return nullptr;
    }
    static eng::Node* current(const std::vector<eng::Node*>& v) {
        eng::Node* best = nullptr;
        for (eng::Node* n : v)
            if (n->getTag() < 100 && (!best || n->getTag() < best->getTag())) best = n;
        return best;
    }
    static std::optional<Move> right(eng::Node* scene) {
        std::vector<eng::Node*> dots = shown(scene);
        if (dots.size() != 5) return std::nullopt;
        eng::Node* from = current(dots);
        if (!from) return std::nullopt;
        eng::Node* to = withTag(dots, from->getTag() + 1);
        if (!to) return std::nullopt;
        return Move::drag(from->getPosition(), to->getPosition());
    }
    // A line to another dot (the current one, one already left, a later
    // one) or into empty space, or a tap on a later dot to hear its number.
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        std::vector<eng::Node*> dots = shown(scene);
        if (dots.size() != 5) return std::nullopt;
        eng::Node* from = current(dots);
        if (!from) return std::nullopt;
        std::vector<eng::Node*> others;
        for (eng::Node* d : dots)
            if (d->getTag() != from->getTag() + 1 && d != from) others.push_back(d);
        switch (rng() % 4) {
            case 0: return Move::drag(from->getPosition(), {568, 600});  // above every dot
            case 1: return Move::drag(from->getPosition(), from->getPosition() + eng::Vec2{10, 5});
            case 2:
                if (!others.empty()) return Move::tap(others[rng() % others.size()]->getPosition());
                [[fallthrough]];
            default:
                if (others.empty()) return Move::drag(from->getPosition(), {568, 600});
                return Move::drag(from->getPosition(), others[rng() % others.size()]->getPosition());
        }
    }
};

RegisterPlayer reg("Level_4_2", {ConnectTheDots::right, ConnectTheDots::wrong});

}  // namespace

}  // namespace autoplay
