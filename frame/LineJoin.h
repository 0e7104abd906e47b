// Joining by a drawn line: the child puts a finger on a picture (a clock, a
// capital letter, a numbered dot) and draws a straight line from it to
// another. The line runs from where it starts to the finger and is drawn
// anew on every move; a hidden tracer dot travels under the finger, and when
// the finger lifts the tracer's box is held against the hidden hit area of
// the picture the line must reach (see HitDots.h).
//
// A scene keeps its own arrays of lines, tracers and start points; these
// helpers do the same thing to one of each.
#pragma once

#include <iterator>
#include <type_traits>

#include "engine/draw_node.h"
#include "engine/sprite.h"

namespace linejoin {

// The line a finger draws: 10 wide, opaque blue.
constexpr float kWidth = 10.f;
constexpr eng::Color4F kColor{0.f, 0.f, 1.f, 1.f};

// An empty line-drawing node at (0, 0), default line width 2, z-order 0
// (over the background, under the pictures it joins).
eng::DrawNode* makeLine(eng::Node* parent);

// The finger moved: the tracer goes under it and the line is drawn again,
// from `from` to the finger.
void follow(eng::DrawNode* line, eng::Sprite* tracer, eng::Vec2 from, eng::Vec2 finger);

// Does the tracer under the finger touch the hit area?
bool reaches(const eng::Sprite* tracer, const eng::Node* hitArea);

// A line that joined nothing: it vanishes and the tracer goes back to the
// start.
void letGo(eng::DrawNode* line, eng::Sprite* tracer, eng::Vec2 from);

// The picture a line starts from: 1 + the index of the first picture whose
// box holds the point and which is still to be joined (picture i carries the
// tag i + 1 until then), 0 for none.
template <class Pictures>
int startUnder(const Pictures& pictures, eng::Vec2 p) {
    int i = 0;
    for (auto* n : pictures) {
        if (n->getBoundingBox().containsPoint(p) && n->getTag() == i + 1) return i + 1;
        ++i;
    }
    return 0;
}

// The first picture, in order, whose box holds the point (nullptr for none):
// the one that shakes when a line ends on it without joining.
template <class Pictures>
auto firstUnder(const Pictures& pictures, eng::Vec2 p) -> std::decay_t<decltype(*std::begin(pictures))> {
    for (auto* n : pictures)
        if (n->getBoundingBox().containsPoint(p)) return n;
    return nullptr;
}

}  // namespace linejoin
