// Picture matching: how a child finds the right move, read off the screen.
#include <algorithm>

#include "autoplay/Autoplay.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

// Picture matching: the faded picture is the target; its tag names the piece
// that matches it.
struct Matching {
    static eng::Node* target(eng::Node* scene) {
        return headless::newest(
            scene, [](eng::Node* n) { return headless::imageStartsWith(n, "L1_Item_") && n->getOpacity() == 100; });
    }
    static eng::Node* piece(eng::Node* scene, int n) {
        return headless::newest(scene, [n](eng::Node* x) {
            return headless::imageStartsWith(x, "L1_Item_") && x->getOpacity() == 255 && x->getTag() == n &&
                   x->getLocalZOrder() >= 1;
        });
    }
    static std::optional<Move> right(eng::Node* scene) {
        eng::Node* t = target(scene);
        if (!t) return std::nullopt;
        eng::Node* p = piece(scene, t->getTag());
        if (!p || p->getScaleX() == 0.f) return std::nullopt;
        return Move::drag(headless::centreOf(p), t->getPosition());
    }
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        eng::Node* t = target(scene);
        if (!t) return std::nullopt;
        std::vector<int> others;
        for (int n = 1; n <= 3; ++n)
            if (n != t->getTag()) others.push_back(n);
        eng::Node* p = piece(scene, others[rng() % others.size()]);
        if (!p) return std::nullopt;
        return Move::drag(headless::centreOf(p), t->getPosition());
    }
};

RegisterPlayer reg("Level_1_1", {Matching::right, Matching::wrong});

}  // namespace

}  // namespace autoplay
