// Hit dots: invisible little squares behind the background that travel with
// a dragged picture or a line's end. A drop counts when two dots' boxes
// overlap, so how close a child must come is the size of "dott_sprite.png".
#pragma once

#include <string>

#include "app/Layout.h"
#include "engine/layer.h"
#include "engine/sprite.h"

namespace hitdots {

// Far off screen, where dots and pieces out of play are parked.
inline eng::Vec2 farSpot(const Layout& l) { return l.at(5e7f, 5e7f); }

// A dot at `pos` (scene space), scaled (sx, sy), at z-order -1. A hit area
// the size of a card is made the same way from the card's plain picture.
inline eng::Sprite* make(eng::Node* parent, const Layout& l, eng::Vec2 pos,
                         const std::string& picture = "dott_sprite.png") {
    auto* d = eng::Sprite::create(picture);
    d->setScale(l.sx, l.sy);
    d->setPosition(pos);
    parent->addChild(d, -1);
    return d;
}

inline bool meet(const eng::Node* a, const eng::Node* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

}  // namespace hitdots
