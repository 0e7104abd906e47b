// Numbered boxes: how a child finds the right move, read off the screen. The
// board's empty boxes show the plain box picture and carry their numbers as
// tags; a picture still in play carries its own number, a used-up one 100.
#include <vector>

#include "autoplay/Autoplay.h"
#include "autoplay/players/NumberedBoxes.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

bool onScreen(eng::Node* n) {
    eng::Vec2 p = n->getPosition();
    return headless::isSeen(n) && p.x >= 0 && p.x <= 1136 && p.y >= 0 && p.y <= 640;
}

bool isPicture(eng::Node* n) { return headless::imageStartsWith(n, "L1_Item_") && n->getLocalZOrder() >= 1; }
bool isBox(eng::Node* n) { return headless::imageStartsWith(n, "L1_Item_") && n->getLocalZOrder() == 0; }

}  // namespace

std::vector<eng::Node*> boxes::freePictures(eng::Node* scene) {
    return headless::findAll(
        scene, [](eng::Node* n) { return isPicture(n) && onScreen(n) && n->getTag() >= 1 && n->getTag() < 100; });
}

std::vector<eng::Node*> boxes::emptyBoxes(eng::Node* scene) {
    return headless::findAll(scene, [](eng::Node* n) {
        auto* s = dynamic_cast<eng::Sprite*>(n);
        return isBox(n) && onScreen(n) && s->getFileName() == "L1_Item_7_Box.png";
    });
}

std::optional<Move> boxes::right(eng::Node* scene) {
    std::vector<eng::Node*> empty = emptyBoxes(scene);
    for (eng::Node* p : freePictures(scene))
        for (eng::Node* b : empty)
            if (b->getTag() == p->getTag()) return Move::drag(headless::centreOf(p), b->getPosition());
    return std::nullopt;
}

std::optional<Move> boxes::wrong(eng::Node* scene, std::mt19937& rng) {
    std::vector<eng::Node*> pictures = freePictures(scene);
    std::vector<eng::Node*> empty = emptyBoxes(scene);
    if (pictures.empty() || empty.empty()) return std::nullopt;
    eng::Node* p = pictures[rng() % pictures.size()];
    std::vector<eng::Node*> others;
    for (eng::Node* b : empty)
        if (b->getTag() != p->getTag()) others.push_back(b);
    // Every picture has a wrong box unless a single box is left for it; then
    // it is lifted where it lies, which sends it back as well.
    if (others.empty()) return Move::tap(headless::centreOf(p));
    return Move::drag(headless::centreOf(p), others[rng() % others.size()]->getPosition());
}

namespace {
RegisterPlayer reg("Level_1_2", {boxes::right, boxes::wrong});
}  // namespace

}  // namespace autoplay
