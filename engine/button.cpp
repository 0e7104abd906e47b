/*
 * Shows one of up to three pictures and turns touches into a click. setTouchEnabled() registers
 * and removes the touch listener, whose callbacks change pressedNow_ through setPressed().
 * currentFile() and draw() choose the picture from touchEnabled_ and pressedNow_ in the same
 * order, disabled before pressed, and must be changed together.
 */
#include "engine/button.h"

#include "engine/director.h"
#include "engine/events.h"
#include "engine/render.h"

namespace eng {

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* b = makeNode<Button>();
    auto& tc = Director::get().textures();
    b->normal_ = normal;
    b->pressed_ = pressed;
    b->disabled_ = disabled;
    b->texNormal_ = tc.image(normal);
    b->texPressed_ = pressed.empty() ? nullptr : tc.image(pressed);
    b->texDisabled_ = disabled.empty() ? nullptr : tc.image(disabled);
    b->setContentSize(b->texNormal_ ? b->texNormal_->size() : Size{});
    b->setTouchEnabled(true);
    return b;
}

Button::~Button() = default;

// The point is taken into the button's own space, where its box starts at 0, 0 and spans the
// content size.
bool Button::hitTest(Vec2 world) const {
    Size s = getContentSize();
    Vec2 local = convertToNodeSpace(world);
    return Rect{0, 0, s.width, s.height}.containsPoint(local);
}

void Button::setTouchEnabled(bool on) {
    if (on != touchEnabled_) markDirty();  // the disabled picture
    touchEnabled_ = on;
    if (!on) {
        setPressed(false);
        if (listener_) {
            Director::get().events().removeTouchListener(listener_);
            listener_ = nullptr;
        }
        return;
    }
    // Enabling twice must not register a second listener.
    if (listener_) return;
    listener_ = Director::get().events().addTouchListener(this);
    listener_->onBegan = [this](const Touch& t) {
        if (!touchEnabled_ || !isShown() || !hitTest(t.location)) return false;
        setPressed(true);
        return true;
    };
    // Sliding off the button releases it and sliding back presses it again.
    listener_->onMoved = [this](const Touch& t) { setPressed(hitTest(t.location)); };
    listener_->onEnded = [this](const Touch& t) {
        bool inside = hitTest(t.location);
        // The highlight is dropped before the click runs, so the handler sees the button released.
        setPressed(false);
        if (inside && touchEnabled_ && onClick_) {
            auto fn = onClick_;  // the click may replace the scene or this listener
            fn(this);
        }
    };
    listener_->onCancelled = [this](const Touch&) { setPressed(false); };
}

void Button::setPressed(bool on) {
    if (on == pressedNow_) return;
    pressedNow_ = on;
    markDirty();  // the pressed picture
}

const std::string& Button::currentFile() const {
    // The texture is tested, not the name: a disabled picture that did not load falls through to
    // the others.
    if (!touchEnabled_ && texDisabled_) return disabled_;
    if (pressedNow_ && texPressed_) return pressed_;
    return normal_;
}

void Button::draw(RenderContext& ctx, const Affine& world, float opacity) {
    Texture* t = texNormal_;
    if (!touchEnabled_ && texDisabled_)
        t = texDisabled_;
    else if (pressedNow_ && texPressed_)
        t = texPressed_;
    if (!t || opacity <= 0.f) return;
    Size s = getContentSize();
    Color3B c = getColor();
    // Opacity runs up to 255 here; adding 0.5 rounds to the nearest step, so 127.6 becomes 128.
    ctx.addQuad(t, world, {0, 0, s.width, s.height}, {0, 0, 1, 1}, {c.r, c.g, c.b, uint8_t(opacity + 0.5f)},
                BlendFunc::normal());
}

}  // namespace eng
