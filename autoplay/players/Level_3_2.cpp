// Name building: a free tile lies in the row below; its letter is the text
// on it, and an empty box shows the letter it wants faintly. The child drags
// the tile onto an empty box of the same letter.
#include <vector>

#include "autoplay/Autoplay.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

struct NameBuilding {
    static std::string letterOf(eng::Node* n) {
        for (eng::Node* c : n->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(c)) return l->getString();
        return "";
    }
    // Tiles lying free in the row (tag 1), boxes still empty (tag 1).
    static std::vector<eng::Node*> freeOnes(eng::Node* scene, const std::string& image) {
        return headless::findAll(scene, [&image](eng::Node* n) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            return s && s->getFileName() == image && n->getTag() == 1 && headless::isSeen(n);
        });
    }
    static std::vector<eng::Node*> emptyBoxes(eng::Node* scene, const std::string& letter, bool wanted) {
        std::vector<eng::Node*> v;
        for (eng::Node* b : freeOnes(scene, "L32_Box.png"))
            if ((letterOf(b) == letter) == wanted) v.push_back(b);
        return v;
    }
    static std::optional<Move> right(eng::Node* scene) {
        for (eng::Node* t : freeOnes(scene, "L32_Box_2.png")) {
            std::vector<eng::Node*> boxes = emptyBoxes(scene, letterOf(t), true);
            if (!boxes.empty()) return Move::drag(headless::centreOf(t), boxes.front()->getPosition());
        }
        return std::nullopt;
    }
    // A box that wants another letter, a filled box, or the open sky above
    // the picture.
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        std::vector<eng::Node*> tiles = freeOnes(scene, "L32_Box_2.png");
        if (tiles.empty()) return std::nullopt;
        eng::Node* t = tiles[rng() % tiles.size()];
        std::vector<eng::Node*> others = emptyBoxes(scene, letterOf(t), false);
        for (eng::Node* b : headless::findByImage(scene, "L32_Box_3.png")) others.push_back(b);
        eng::Vec2 to{900, 450};
        if (!others.empty() && rng() % 4 != 0) to = others[rng() % others.size()]->getPosition();
        return Move::drag(headless::centreOf(t), to);
    }
    // The popup's next button answers.
    static bool done(eng::Node* scene) {
        for (eng::Node* n : headless::findByImage(scene, "Next_BTN.png"))
            if (auto* b = dynamic_cast<eng::Button*>(n); b && b->isTouchEnabled()) return true;
        return false;
    }
};

RegisterPlayer reg("Level_3_2", {NameBuilding::right, NameBuilding::wrong, NameBuilding::done});

}  // namespace

}  // namespace autoplay
