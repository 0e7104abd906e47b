/*
 * Keeps a list of segments and turns each into one flat quad when drawn; lines, thick segments and
 * dots differ just in width and ends. Changing the list marks the node dirty.
 */
#include "engine/draw_node.h"

#include "engine/log.h"
#include "engine/render.h"

namespace eng {

DrawNode* DrawNode::create() { return makeNode<DrawNode>(); }

void DrawNode::drawLine(Vec2 from, Vec2 to, Color4F color) {
    segments_.push_back({from, to, lineWidth_, color, false});
    markDirty();
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
    segments_.push_back({from, to, radius * 2.f, color, true});
    markDirty();
}

void DrawNode::drawDot(Vec2 at, float radius, Color4F color) {
    segments_.push_back({at, at, radius * 2.f, color, true});
    markDirty();
}

std::string DrawNode::describe() const { return strFormat("%zu segments", segments_.size()); }

namespace {
Color4B toBytes(Color4F c, float opacity) {
    auto b = [](float v) { return uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.f + 0.5f); };
    // Opacity runs to 255: alpha 0.5 becomes 128, and at opacity 128 the result is 64.
    return {b(c.r), b(c.g), b(c.b), uint8_t(b(c.a) * opacity / 255.f + 0.5f)};
}
}  // namespace

void DrawNode::draw(RenderContext& ctx, const Affine& world, float opacity) {
    for (const Segment& s : segments_) {
        Color4B col = toBytes(s.color, opacity);
        Vec2 d = s.b - s.a;
        float len = d.length();
        float h = s.width * 0.5f;
        // A dot has no direction, so it takes the x axis; with radius 4 the half width is 4 and
        // the quad becomes 8 by 8 around the point.
        Vec2 dir = len > 0 ? d / len : Vec2{1, 0};
        Vec2 n{-dir.y * h, dir.x * h};
        Vec2 ext = s.roundEnds ? dir * h : Vec2{0, 0};
        Vec2 a = s.a - ext, b = s.b + ext;
        ctx.addCorners(nullptr, {world.apply(a - n), world.apply(b - n), world.apply(b + n), world.apply(a + n)},
                       {0, 0, 1, 1}, col, BlendFunc::normal());
    }
}

}  // namespace eng
