// Scale factors for placing things given in the 1024 x 768 reference frame.
// Every scene reads the visible size once when it is built and places a
// reference point (X, Y) at (X * sx, Y * sy); backgrounds and labels take
// the scale (sx, sy), buttons and question pictures (bsx, sy).
#pragma once

#include <string>

#include "engine/director.h"
#include "engine/math.h"
#include "engine/sprite.h"

struct Layout {
    float sx = 1.f, sy = 1.f, bsx = 1.f;

    // A reference-frame point in design space.
    eng::Vec2 at(float X, float Y) const { return {X * sx, Y * sy}; }
    eng::Vec2 at(eng::Vec2 ref) const { return at(ref.x, ref.y); }

    static Layout fromVisibleSize(eng::Size s) {
        Layout l;
        // A screen exactly the size of the reference frame needs no scaling at
        // all, not even the smaller buttons.
        if (s.width == 1024.f && s.height == 768.f) return l;
        l.sx = s.width / 1024.f;
        l.sy = s.height / 768.f;
        l.bsx = 0.8f * l.sx;
        return l;
    }
    // A picture at a reference-frame point with its scale, added to `parent` at z.
    eng::Sprite* addSprite(eng::Node* parent, const std::string& file, eng::Vec2 ref, eng::Vec2 scale, int z) const {
        eng::Sprite* s = eng::Sprite::create(file);
        s->setPosition(at(ref));
        s->setScale(scale.x, scale.y);
        parent->addChild(s, z);
        return s;
    }
    static Layout current() { return fromVisibleSize(eng::Director::get().getVisibleSize()); }
};
