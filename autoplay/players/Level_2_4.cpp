// Addition and subtraction: the empty answer box carries the result as its
// tag; the child drags the candidate box with that number onto it.
#include <vector>

#include "autoplay/Autoplay.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

struct Sums {
    static eng::Node* answerBox(eng::Node* scene) {
        return headless::newest(
            scene, [](eng::Node* n) { return headless::isSeen(n) && headless::imageStartsWith(n, "L24_Box.png"); });
    }
    // The candidate boxes of this question, grown in and at rest.
    static std::vector<eng::Node*> candidates(eng::Node* scene) {
        return headless::findAll(scene, [](eng::Node* n) {
            return headless::imageStartsWith(n, "L24_Box_") && n->getLocalZOrder() >= 1 && headless::isSeen(n) &&
                   !n->isRunningAnyAction();
        });
    }
    static std::optional<Move> right(eng::Node* scene) {
        eng::Node* target = answerBox(scene);
        if (!target) return std::nullopt;
        for (eng::Node* c : candidates(scene))
            if (c->getTag() == target->getTag()) return Move::drag(headless::centreOf(c), target->getPosition());
        return std::nullopt;
    }
    // A wrong number onto the answer box, or the right one dropped beside it.
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        eng::Node* target = answerBox(scene);
        if (!target) return std::nullopt;
        std::vector<eng::Node*> others;
        eng::Node* good = nullptr;
        for (eng::Node* c : candidates(scene)) {
            if (c->getTag() == target->getTag())
                good = c;
            else
                others.push_back(c);
        }
        if (good && (others.empty() || rng() % 3 == 0))
            return Move::drag(headless::centreOf(good), target->getPosition() + eng::Vec2{0, -120});
        if (others.empty()) return std::nullopt;
        return Move::drag(headless::centreOf(others[rng() % others.size()]), target->getPosition());
    }
};

RegisterPlayer reg("Level_2_4", {Sums::right, Sums::wrong});

}  // namespace

}  // namespace autoplay
