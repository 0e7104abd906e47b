// Letter pairs: a capital letter still waiting for its line carries the same
// tag as the box of its small letter; the child draws from one to the other.
#include <vector>

#include "autoplay/Autoplay.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

struct LetterPairs {
    // The letter boxes the child sees, capital (left) or small (right) column.
    static std::vector<eng::Node*> boxes(eng::Node* scene, bool capital) {
        return headless::findAll(scene, [capital](eng::Node* n) {
            return headless::imageStartsWith(n, "L26_Box_") && headless::isSeen(n) &&
                   (n->getPositionX() < 568) == capital;
        });
    }
    static eng::Node* withTag(const std::vector<eng::Node*>& v, int tag) {
        for (eng::Node* n : v)
            if (n->getTag() == tag) return n;
        return nullptr;
    }
    // A capital letter not joined yet and fully grown in.
    static eng::Node* freeCapital(eng::Node* scene, std::mt19937* rng) {
        std::vector<eng::Node*> free;
        for (eng::Node* b : boxes(scene, true))
            if (b->getTag() > 0 && !b->isRunningAnyAction()) free.push_back(b);
        if (free.empty()) return nullptr;
        return rng ? free[(*rng)() % free.size()] : free.front();
    }
    static std::optional<Move> right(eng::Node* scene) {
        eng::Node* capital = freeCapital(scene, nullptr);
        if (!capital) return std::nullopt;
        eng::Node* small = withTag(boxes(scene, false), capital->getTag());
        if (!small) return std::nullopt;
        return Move::drag(headless::centreOf(capital), small->getPosition());
    }
    // Another letter's small box (joined or not), beside the right box, or
    // empty space between the columns.
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        eng::Node* capital = freeCapital(scene, &rng);
        if (!capital) return std::nullopt;
        std::vector<eng::Node*> others;
        for (eng::Node* b : boxes(scene, false))
            if (b->getTag() != capital->getTag()) others.push_back(b);
        eng::Vec2 to{568, 320};
        switch (rng() % 4) {
            case 0: break;
            case 1:
                // Beside its own box, too far out for the hidden dots to meet.
                if (eng::Node* own = withTag(boxes(scene, false), capital->getTag()))
                    to = own->getPosition() + eng::Vec2{own->getBoundingBox().size.width + 10, 0};
                break;
            default:
                if (!others.empty()) to = others[rng() % others.size()]->getPosition();
        }
        return Move::drag(headless::centreOf(capital), to);
    }
};

RegisterPlayer reg("Level_3_3", {LetterPairs::right, LetterPairs::wrong});

}  // namespace

}  // namespace autoplay
