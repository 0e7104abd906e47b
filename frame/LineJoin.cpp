/*
 * Moves a line's end and its tracer together, so that reaches tests the spot where the drawn line
 * ends.
 */
#include "frame/LineJoin.h"

#include "frame/HitDots.h"

namespace linejoin {

eng::DrawNode* makeLine(eng::Node* parent) {
    auto* line = eng::DrawNode::create();
    line->setLineWidth(2.f);
    line->setPosition(0, 0);
    parent->addChild(line, 0);
    return line;
}

void follow(eng::DrawNode* line, eng::Sprite* tracer, eng::Vec2 from, eng::Vec2 finger) {
    tracer->setPosition(finger);
    // Without this, the lines drawn for earlier finger positions would stay beside the new one.
    line->clear();
    line->setLineWidth(kWidth);
    line->drawLine(from, finger, kColor);
}

bool reaches(const eng::Sprite* tracer, const eng::Node* hitArea) { return hitdots::meet(tracer, hitArea); }

void letGo(eng::DrawNode* line, eng::Sprite* tracer, eng::Vec2 from) {
    line->clear();
    tracer->setPosition(from);
}

}  // namespace linejoin
