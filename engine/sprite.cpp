/*
 * Gives a sprite its picture and turns it into one textured quad per draw. Both setTexture
 * overloads keep the texture, the file name and the content size in step, and draw and coversArea
 * read that state. A null texture gives size zero and is skipped by both.
 */
#include "engine/sprite.h"

#include "engine/director.h"
#include "engine/render.h"

namespace eng {

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = makeNode<Sprite>();
    s->setTexture(file);
    return s;
}

Sprite* Sprite::createWithTexture(Texture* tex) {
    Sprite* s = makeNode<Sprite>();
    s->setTexture(tex);
    return s;
}

void Sprite::setTexture(const std::string& file) {
    file_ = file;
    texture_ = Director::get().textures().image(file);
    setContentSize(texture_ ? texture_->size() : Size{});
    markDirty();
}

void Sprite::setTexture(Texture* tex) {
    texture_ = tex;
    file_ = tex ? tex->name() : std::string();
    setContentSize(tex ? tex->size() : Size{});
    markDirty();
}

void Sprite::draw(RenderContext& ctx, const Affine& world, float opacity) {
    if (!texture_ || opacity <= 0.f) return;
    Size s = getContentSize();
    Rect uv{0, 0, 1, 1};
    // A width of -1 starting at 1 reads the picture from right to left; the vertical flip carries
    // over the x part chosen here.
    if (flipX_) uv = {1, uv.minY(), -1, uv.size.height};
    if (flipY_) uv = {uv.minX(), 1, uv.size.width, -1};
    Color3B c = getColor();
    ctx.addQuad(texture_, world, {0, 0, s.width, s.height}, uv, {c.r, c.g, c.b, uint8_t(opacity + 0.5f)}, blend_);
}

bool Sprite::coversArea(const Affine& parentWorld, float parentOpacity, Rect area) const {
    // Draw rounds opacity to the nearest whole number, so 254.5 is the least that still comes out
    // as 255.
    if (!texture_ || !texture_->isOpaque() || !isVisible() || parentOpacity * getOpacity() / 255.f < 254.5f)
        return false;
    if (!(blend_.src == kSrcAlpha || blend_.src == kOne) || !(blend_.dst == kOneMinusSrcAlpha || blend_.dst == kZero))
        return false;
    Affine w = parentWorld * nodeToParentTransform();
    if (w.b != 0.f || w.c != 0.f) return false;  // upright only
    Size s = getContentSize();
    // Mirroring can swap the two corners, hence fmin and fmax.
    Vec2 p0 = w.apply({0, 0}), p1 = w.apply({s.width, s.height});
    const float e = 0.5f;
    return std::fmin(p0.x, p1.x) <= area.minX() + e && std::fmax(p0.x, p1.x) >= area.maxX() - e &&
           std::fmin(p0.y, p1.y) <= area.minY() + e && std::fmax(p0.y, p1.y) >= area.maxY() - e;
}

}  // namespace eng
