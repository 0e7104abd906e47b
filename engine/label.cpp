#include "engine/label.h"

#include "engine/assets.h"
#include "engine/render.h"

namespace eng {

Label* Label::create(const std::string& text, const std::string& fontFile, float size) {
    Label* l = makeNode<Label>();
    l->fontFile_ = fontFile;
    // The font at this size is opened once for all the labels that use it;
    // one that is missing or cannot draw is said once, there.
    if (TextMetrics::font(fontFile, int(size + 0.5f))) l->style_.fontFile = fontFile;
    l->style_.fontSize = size;
    l->style_.text = text;
    l->refresh();
    return l;
}

void Label::setString(const std::string& text) {
    if (text == style_.text) return;
    style_.text = text;
    refresh();
}

void Label::setTextColor(Color3B c) {
    style_.color = c;
    refresh();
}

void Label::enableShadow(Color4B color, Vec2 offset) {
    style_.shadow = true;
    style_.shadowColor = color;
    style_.shadowOffset = offset;
    refresh();
}

void Label::enableOutline(Color4B color, int width) {
    style_.outlineColor = color;
    style_.outlineWidth = width;
    refresh();
}

void Label::refresh() {
    Size s = TextMetrics::measure(style_.fontFile, style_.fontSize, style_.text, style_.outlineWidth);
    // setContentSize marks the node dirty only when the size differs, so a change that keeps the
    // size needs the call below.
    setContentSize(s);
    markDirty();  // the colour, the shadow or the text itself
    if (!texture_) texture_ = std::make_unique<Texture>(TextureKind::Text, "label", int(s.width), int(s.height));
    if (texture_->textStyle() == style_ && texture_->width() == int(s.width)) return;
    texture_->setText(style_, int(s.width), int(s.height));
}

void Label::draw(RenderContext& ctx, const Affine& world, float opacity) {
    if (opacity <= 0.f || style_.text.empty() || style_.fontFile.empty()) return;
    Size s = getContentSize();
    // The renderer draws the text in white with its outline; the vertex
    // colour gives the text its colour, and a dark copy offset underneath
    // is the drop shadow.
    Rect box{0, 0, s.width, s.height};
    if (style_.shadow) {
        // The offset is added after the world transform, so the shadow does not turn or scale with
        // the label.
        Affine shifted = world;
        shifted.tx += style_.shadowOffset.x;
        shifted.ty += style_.shadowOffset.y;
        Color4B sc = style_.shadowColor;
        sc.a = uint8_t(sc.a * opacity / 255.f + 0.5f);
        ctx.addQuad(texture_.get(), shifted, box, {0, 0, 1, 1}, sc, BlendFunc::normal());
    }
    Color3B c = getColor();
    Color3B t = style_.color;
    // Integer product of node colour and text colour: 128 and 200 give 25600 / 255 = 100, and 255
    // leaves the other value unchanged.
    Color4B tint{uint8_t(c.r * t.r / 255), uint8_t(c.g * t.g / 255), uint8_t(c.b * t.b / 255), uint8_t(opacity + 0.5f)};
    ctx.addQuad(texture_.get(), world, box, {0, 0, 1, 1}, tint, BlendFunc::normal());
}

}  // namespace eng
