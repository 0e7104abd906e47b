// Missing numbers: an empty circle in the row carries the number it waits
// for as its tag, and so does the coloured circle of that number in the grid.
#include <vector>

#include "autoplay/Autoplay.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

struct MissingNumbers {
    static bool onScreen(const eng::Node* n) {
        eng::Vec2 p = n->getPosition();
        return p.x >= 0 && p.x <= 1136 && p.y >= 0 && p.y <= 640;
    }
    // The empty places of the row, grown in.
    static std::vector<eng::Node*> gaps(eng::Node* scene) {
        return headless::findAll(scene, [](eng::Node* n) {
            return headless::imageStartsWith(n, "L28_Circle.png") && n->getLocalZOrder() == 0 && headless::isSeen(n) &&
                   onScreen(n) && !n->isRunningAnyAction();
        });
    }
    // The circles in the grid that can still be picked up, grown in.
    static std::vector<eng::Node*> pieces(eng::Node* scene) {
        return headless::findAll(scene, [](eng::Node* n) {
            return headless::imageStartsWith(n, "L28_Circle_") && n->getLocalZOrder() >= 1 && n->getTag() >= 1 &&
                   n->getTag() <= 25 && headless::isSeen(n) && onScreen(n) && !n->isRunningAnyAction();
        });
    }
    static eng::Node* withTag(const std::vector<eng::Node*>& v, int tag) {
        for (eng::Node* n : v)
            if (n->getTag() == tag) return n;
        return nullptr;
    }
    static std::optional<Move> right(eng::Node* scene) {
        std::vector<eng::Node*> ps = pieces(scene);
        for (eng::Node* gap : gaps(scene))
            if (eng::Node* piece = withTag(ps, gap->getTag()))
                return Move::drag(headless::centreOf(piece), gap->getPosition());
        return std::nullopt;
    }
    // A number that is not in the row onto an empty place, or a missing
    // number onto another number's place.
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        std::vector<eng::Node*> gs = gaps(scene);
        if (gs.empty()) return std::nullopt;
        eng::Node* gap = gs[rng() % gs.size()];
        std::vector<eng::Node*> others;
        for (eng::Node* p : pieces(scene))
            if (p->getTag() != gap->getTag()) others.push_back(p);
        if (others.empty()) return std::nullopt;
        return Move::drag(headless::centreOf(others[rng() % others.size()]), gap->getPosition());
    }
};

RegisterPlayer reg("Level_2_8", {MissingNumbers::right, MissingNumbers::wrong});

}  // namespace

}  // namespace autoplay
