/*
 * Carries one held number through pick, drag and drop for the current question's pieces. Numbers
 * start at 1 and the vector at 0, so piece 1 sits at index 0. A number of 0 or past the last piece
 * is ignored by drag and gives None from drop.
 */
#include "frame/DragDrop.h"

#include "frame/HitDots.h"

void DragDrop::clear() {
    pieces_.clear();
    target_ = targetDot_ = nullptr;
}

void DragDrop::setTarget(eng::Sprite* target, eng::Sprite* targetDot) {
    target_ = target;
    targetDot_ = targetDot;
}

void DragDrop::addPiece(eng::Sprite* piece, eng::Sprite* dot, eng::Vec2 home) { pieces_.push_back({piece, dot, home}); }

int DragDrop::pick(eng::Vec2 p) {
    for (size_t i = 0; i < pieces_.size(); ++i) {
        int n = int(i) + 1;
        eng::Sprite* s = pieces_[i].sprite;
        if (s->getBoundingBox().containsPoint(p) && s->getTag() == n) return n;
    }
    return 0;
}

void DragDrop::drag(int held, eng::Vec2 p) {
    if (held < 1 || held > count()) return;
    piece(held)->setPosition(p);
    dot(held)->setPosition(p);
    piece(held)->setLocalZOrder(2);
}

DragDrop::Drop DragDrop::drop(int held, const Layout& layout) {
    if (held < 1 || held > count() || !target_) return Drop::None;
    Drop result;
    // Overlap alone is not enough: piece 2 over a target tagged 3 is Wrong. If no drag followed
    // the pick, the dot is still parked, so the piece goes home.
    if (hitdots::meet(dot(held), targetDot_) && target_->getTag() == piece(held)->getTag()) {
        piece(held)->setPosition(target_->getPosition());
        result = Drop::Right;
    } else {
        piece(held)->setPosition(home(held));
        result = Drop::Wrong;
    }
    dot(held)->setPosition(hitdots::farSpot(layout));
    return result;
}
