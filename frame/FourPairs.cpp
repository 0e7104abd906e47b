/*
 * Plays one question of joining pairs by drawn lines. setUpRows() must run before placeRows(),
 * which picks the spots that showPairs() then sets the pictures on. The touch handlers share
 * `held`: a touch on an open start sets it, moves redraw that start's line, and lifting clears it
 * and judges the join. A joined pair gets tag 0, so it can't be picked again, and `matched` counts
 * up to the end of the question.
 */
#include "frame/FourPairs.h"

#include "engine/action.h"
#include "engine/random.h"
#include "frame/LineJoin.h"

namespace act = eng::act;

void FourPairs::setUpRows() {
    matched = 0;
    rows = {580, 420, 260, 100};
    farSpot = at(5e6f, 5e6f);
}

void FourPairs::placeRows() {
    eng::shuffle(rows);
    for (size_t i = 0; i < kPairs; ++i) startSpot[i] = at(272, float(rows[i]));
    // The start spots are already copied out, so shuffling the same vector again leaves them alone
    // and gives the ends their own order.
    eng::shuffle(rows);
    for (size_t i = 0; i < kPairs; ++i) endSpot[i] = at(784, float(rows[i]));
}

void FourPairs::showPairs() {
    held = 0;
    matched = 0;
    for (size_t k = 0; k < kPairs; ++k) {
        int tag = int(k) + 1;
        starts[k]->setTag(tag);
        ends[k]->setTag(tag);
        starts[k]->setPosition(startSpot[k]);
        // A finger lifted without moving is judged with the tracer still here, at its start.
        tracers[k]->setPosition(startSpot[k]);
        ends[k]->setPosition(endSpot[k]);
        // Joining a pair sends its hit area to farSpot, so each new question has to bring it back.
        endHits[k]->setPosition(endSpot[k]);
        starts[k]->setScale(0);
        ends[k]->setScale(0);
        lines[k]->clear();
    }
    for (size_t k = 0; k < kPairs; ++k) {
        SCALE_ACT(0.5f, starts[k]);
        SCALE_ACT(0.5f, ends[k]);
    }
    scheduleOnce([this](float dt) { Start_Resume(dt); }, 1.f, "Start_Resume");
}

bool FourPairs::onTouchBegan(eng::Vec2 p) {
    if (!inputOpen) return false;
    held = linejoin::startUnder(starts, p);
    if (held) {
        sound("Tap_3.mp3");
        bounce(starts[size_t(held - 1)], {bsx, sy});
    }
    return held != 0;
}

void FourPairs::onTouchMoved(eng::Vec2 p) {
    if (!inputOpen || !held) return;
    size_t k = size_t(held - 1);
    linejoin::follow(lines[k], tracers[k], startSpot[k], p);
}

void FourPairs::onTouchEnded(eng::Vec2 p) {
    if (!inputOpen || !held) return;
    size_t k = size_t(held - 1);
    // Cleared before judging, as either outcome ends the drag; k still names the start.
    held = 0;
    // The tracer decides: the finger must lift on the hit area of the
    // start's own end.
    if (linejoin::reaches(tracers[k], endHits[k]) && starts[k]->getTag() == ends[k]->getTag()) {
        // Joined: the line stays where the finger left it.
        onJoined(k);
        tracers[k]->setPosition(farSpot);
        endHits[k]->setPosition(farSpot);
        starts[k]->setTag(0);
        ends[k]->setTag(0);
        lastParticles = addParticles("Posi_Part.plist", ends[k]->getPosition(), {1, 1}, 100);
        // Counted before comparing: the fourth join makes 4 == kPairs, and input closes before the
        // next step runs.
        if (++matched == kPairs) {
            inputOpen = false;
            Method_Step_1();
        }
        return;
    }
    // This looks at the finger, not the tracer, and ignores tags, so an end joined earlier shakes
    // too.
    if (eng::Sprite* end = linejoin::firstUnder(ends, p)) ROT_ACT(end);
    linejoin::letGo(lines[k], tracers[k], startSpot[k]);
}

void FourPairs::shrinkQuestion() {
    for (size_t k = 0; k < kPairs; ++k) {
        starts[k]->runAction(act::scaleTo(1.f, 0.f));
        ends[k]->runAction(act::scaleTo(1.f, 0.f));
        lines[k]->clear();
    }
}
