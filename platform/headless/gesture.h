// A finger's tap and drag, made once for everything that can put a finger
// down, move it, lift it and run frames: the headless runtime, and the
// autoplayer's drivers (headless or in the desktop window).
#pragma once

#include "engine/math.h"

namespace headless::gesture {

// Down and up at one point, in the same frame.
template <class Finger>
void tap(Finger& f, eng::Vec2 p) {
    f.touchDown(p);
    f.touchUp(p);
}

// Down at `from`, one move a frame for `steps` frames along the straight
// way, up at `to`.
template <class Finger>
void drag(Finger& f, eng::Vec2 from, eng::Vec2 to, int steps) {
    f.touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        f.frames(1);
        float t = float(i) / float(steps);
        f.touchMove(from + (to - from) * t);
    }
    f.touchUp(to);
}

}  // namespace headless::gesture
