// Letter pairs: the capital letters' boxes are the starts and the boxes of
// their small letters the ends (players/FourPairs.h).
#include <vector>

#include "autoplay/Autoplay.h"
#include "autoplay/players/FourPairs.h"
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
    static std::optional<Move> right(eng::Node* scene) {
        return fourpairs::right(boxes(scene, true), boxes(scene, false));
    }
    // Another letter's small box (joined or not), beside the right box, or
    // empty space between the columns.
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        eng::Node* capital = fourpairs::freeStart(boxes(scene, true), &rng);
        if (!capital) return std::nullopt;
        std::vector<eng::Node*> others = fourpairs::otherEnds(boxes(scene, false), capital);
        eng::Vec2 to = fourpairs::kEmptySpace;
        switch (rng() % 4) {
            case 0: break;
            case 1:
                // Beside its own box, too far out for the hidden dots to meet.
                if (eng::Node* own = fourpairs::withTag(boxes(scene, false), capital->getTag()))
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
