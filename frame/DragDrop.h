// Dragging one of k pieces onto a target: the piece under the finger is
// picked up (the lowest number wins), follows the finger with its hit dot,
// and is judged when the finger lifts. The target carries the number of the
// right piece as its tag.
#pragma once

#include <vector>

#include "app/Layout.h"
#include "engine/sprite.h"

class DragDrop {
public:
    enum class Drop { None, Right, Wrong };

    // Forgets the pieces of the last question.
    void clear();
    void setTarget(eng::Sprite* target, eng::Sprite* targetDot);
    // Piece n (from 1, in the order added) with its parked dot.
    void addPiece(eng::Sprite* piece, eng::Sprite* dot, eng::Vec2 home);

    // Picks the first piece under the point whose tag is still its number.
    // Returns its number, or 0.
    int pick(eng::Vec2 p);
    // Moves the held piece and its dot to the point, in front of the others.
    void drag(int held, eng::Vec2 p);
    // Judges the drop of the held piece: a right one lands on the target, a
    // wrong one jumps home. The held dot is parked again either way.
    Drop drop(int held, const Layout& layout);

    eng::Sprite* piece(int n) const { return pieces_[size_t(n - 1)].sprite; }
    eng::Sprite* dot(int n) const { return pieces_[size_t(n - 1)].dot; }
    eng::Vec2 home(int n) const { return pieces_[size_t(n - 1)].home; }
    eng::Sprite* target() const { return target_; }
    eng::Sprite* targetDot() const { return targetDot_; }
    int count() const { return int(pieces_.size()); }

private:
    struct Piece {
        eng::Sprite* sprite;
        eng::Sprite* dot;
        eng::Vec2 home;
    };
    std::vector<Piece> pieces_;
    eng::Sprite* target_ = nullptr;
    eng::Sprite* targetDot_ = nullptr;
};
