// A push button with normal, pressed and disabled pictures. It listens to
// touches itself, ahead of the scene's own listener, and is not affected when
// the scene pauses its listeners. The click fires when the finger is lifted
// inside the button.
#pragma once

#include <functional>
#include <string>

#include "engine/sprite.h"

namespace eng {

class TouchListener;

class Button : public Node {
public:
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
    ~Button() override;

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void addClickEventListener(std::function<void(Button*)> fn) { onClick_ = std::move(fn); }
    bool isHighlighted() const { return pressedNow_; }
    // The picture the button shows now (normal, pressed or disabled).
    const std::string& currentFile() const;
    const std::string& getNormalFile() const { return normal_; }

    void draw(RenderContext& ctx, const Affine& world, float opacity) override;
    void usedTextures(std::vector<const Texture*>& out) const override {
        for (const Texture* t : {texNormal_, texPressed_, texDisabled_})
            if (t) out.push_back(t);
    }
    const char* className() const override { return "Button"; }
    std::string describe() const override { return normal_; }
    // Whether a world-space point falls on the button.
    bool hitTest(Vec2 world) const;

private:
    template <class T, class... A>
    friend T* makeNode(A&&...);
    Button() = default;
    void setPressed(bool on);
    std::string normal_, pressed_, disabled_;
    Texture* texNormal_ = nullptr;
    Texture* texPressed_ = nullptr;
    Texture* texDisabled_ = nullptr;
    bool touchEnabled_ = false;
    bool pressedNow_ = false;
    TouchListener* listener_ = nullptr;
    std::function<void(Button*)> onClick_;
};

}  // namespace eng
