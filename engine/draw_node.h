// Lines drawn at run time: coloured segments of a given width.
#pragma once

#include <vector>

#include "engine/node.h"

namespace eng {

class DrawNode : public Node {
public:
    static DrawNode* create();
    void clear() {
        segments_.clear();
        markDirty();
    }
    void setLineWidth(float w) { lineWidth_ = w; }
    float getLineWidth() const { return lineWidth_; }
    // A segment with the current line width.
    void drawLine(Vec2 from, Vec2 to, Color4F color);
    // A segment of thickness 2 x radius with round ends.
    void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
    void drawDot(Vec2 at, float radius, Color4F color);

    struct Segment {
        Vec2 a, b;
        float width;
        Color4F color;
        bool roundEnds;
    };
    const std::vector<Segment>& segments() const { return segments_; }

    void draw(RenderContext& ctx, const Affine& world, float opacity) override;
    const char* className() const override { return "DrawNode"; }
    std::string describe() const override;

private:
    template <class T, class... A>
    friend T* makeNode(A&&...);
    DrawNode() = default;
    std::vector<Segment> segments_;
    float lineWidth_ = 1.f;
};

}  // namespace eng
