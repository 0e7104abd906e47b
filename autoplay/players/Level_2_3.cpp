// Coin matching: the circle with the coin's name carries the tag of the
// picture that matches it; the child drags that picture into the circle.
#include <vector>

#include "autoplay/Autoplay.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

struct CoinMatching {
    static eng::Node* circle(eng::Node* scene) {
        return headless::newest(scene, [](eng::Node* n) { return headless::imageStartsWith(n, "L23_Circle_"); });
    }
    static eng::Node* coin(eng::Node* scene, int n) {
        return headless::newest(scene, [n](eng::Node* x) {
            return headless::imageStartsWith(x, "L2_Item_") && x->getTag() == n && x->getLocalZOrder() >= 1;
        });
    }
    static std::optional<Move> right(eng::Node* scene) {
        eng::Node* c = circle(scene);
        if (!c) return std::nullopt;
        eng::Node* p = coin(scene, c->getTag());
        if (!p || p->getScaleX() == 0.f) return std::nullopt;
        return Move::drag(headless::centreOf(p), c->getPosition());
    }
    // Another coin into the circle, or the right one dropped beside it.
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        eng::Node* c = circle(scene);
        if (!c) return std::nullopt;
        int right = c->getTag();
        if (rng() % 3 == 0) {
            eng::Node* p = coin(scene, right);
            if (!p) return std::nullopt;
            return Move::drag(headless::centreOf(p), c->getPosition() + eng::Vec2{180, 0});
        }
        std::vector<int> others;
        for (int n = 1; n <= 3; ++n)
            if (n != right) others.push_back(n);
        eng::Node* p = coin(scene, others[rng() % others.size()]);
        if (!p) return std::nullopt;
        return Move::drag(headless::centreOf(p), c->getPosition());
    }
};

RegisterPlayer reg("Level_2_3", {CoinMatching::right, CoinMatching::wrong});

}  // namespace

}  // namespace autoplay
