#include "engine/render.h"

#include <cmath>

namespace eng {

namespace {
// Drawn with this blend, a quad whose pixels are all fully transparent
// leaves the picture as it was.
bool blendedByAlpha(BlendFunc b) { return b.src == kSrcAlpha && (b.dst == kOneMinusSrcAlpha || b.dst == kOne); }

// One quad into the list; nothing when it leaves the picture as it was or
// (when culling) lies wholly outside `cull`.
inline void emitQuad(std::vector<DrawCmd>& cmds, bool culling, Rect cull, const Texture* tex,
                     const std::array<Vec2, 4>& c, Rect uv, Color4B color, BlendFunc blend) {
    if ((color.a == 0 || (tex && tex->isClear())) && blendedByAlpha(blend)) return;
    if (culling) {
        // Plain comparisons (std::fmin is a call to the maths library where
        // it must also pass over NaN).
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (size_t k = 1; k < 4; ++k) {
            x0 = c[k].x < x0 ? c[k].x : x0;
            x1 = c[k].x > x1 ? c[k].x : x1;
            y0 = c[k].y < y0 ? c[k].y : y0;
            y1 = c[k].y > y1 ? c[k].y : y1;
        }
        if (x1 < cull.minX() || x0 > cull.maxX() || y1 < cull.minY() || y0 > cull.maxY()) return;
    }
    // uv origin is the top-left of the picture; quad corner 0 is bottom-left.
    // (Made whole and copied in: an element made empty in the list first
    // would be cleared byte by byte.)
    cmds.push_back({tex,
                    {{{c[0].x, c[0].y, uv.minX(), uv.maxY(), color},
                      {c[1].x, c[1].y, uv.maxX(), uv.maxY(), color},
                      {c[2].x, c[2].y, uv.maxX(), uv.minY(), color},
                      {c[3].x, c[3].y, uv.minX(), uv.minY(), color}}},
                    blend});
}
}  // namespace

void RenderContext::addQuad(const Texture* tex, const Affine& w, Rect l, Rect uv, Color4B color, BlendFunc blend) {
    emitQuad(cmds, culling_, cull_, tex,
             {w.apply({l.minX(), l.minY()}), w.apply({l.maxX(), l.minY()}), w.apply({l.maxX(), l.maxY()}),
              w.apply({l.minX(), l.maxY()})},
             uv, color, blend);
}

void RenderContext::addCorners(const Texture* tex, const std::array<Vec2, 4>& c, Rect uv, Color4B color,
                               BlendFunc blend) {
    emitQuad(cmds, culling_, cull_, tex, c, uv, color, blend);
}

namespace {
bool coversOpaquely(const DrawCmd& c, Rect area) {
    if (!c.texture || !c.texture->isOpaque()) return false;
    // Drawn over what is there at full strength, not blended with it.
    if (!(c.blend.src == kSrcAlpha || c.blend.src == kOne) ||
        !(c.blend.dst == kOneMinusSrcAlpha || c.blend.dst == kZero))
        return false;
    // Full alpha makes the one-minus-source-alpha factor 0, so nothing beneath shows through.
    for (const Vertex& v : c.quad)
        if (v.color.a != 255 || v.u < 0.f || v.u > 1.f || v.v < 0.f || v.v > 1.f) return false;
    // An upright rectangle over the whole area.
    const std::array<Vertex, 4>& q = c.quad;
    // The comparison is exact: a quad turned slightly, or by 90 degrees, is rejected, while a
    // mirrored one passes thanks to the min and max below.
    if (q[0].y != q[1].y || q[2].y != q[3].y || q[0].x != q[3].x || q[1].x != q[2].x) return false;
    // Slack on each side: for an area from 0 to 480, a quad from 0.4 to 479.6 still counts as
    // covering.
    const float e = 0.5f;
    float x0 = std::fmin(q[0].x, q[2].x), x1 = std::fmax(q[0].x, q[2].x);
    float y0 = std::fmin(q[0].y, q[2].y), y1 = std::fmax(q[0].y, q[2].y);
    return x0 <= area.minX() + e && x1 >= area.maxX() - e && y0 <= area.minY() + e && y1 >= area.maxY() - e;
}
}  // namespace

void RenderContext::dropCovered(Rect area) {
    // Searching from the end finds the latest cover, which drops the most. With it at index 6 of
    // 10, commands 0 to 5 go and 4 remain, the cover first.
    for (size_t i = cmds.size(); i-- > 0;)
        if (coversOpaquely(cmds[i], area)) {
            cmds.erase(cmds.begin(), cmds.begin() + long(i));
            return;
        }
}

}  // namespace eng
