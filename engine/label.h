// A line of text in a TTF font, measured with the real font; optional
// outline and drop shadow.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/texture.h"

namespace eng {

class Label : public Node {
public:
    static Label* create(const std::string& text, const std::string& fontFile, float size);

    void setString(const std::string& text);
    const std::string& getString() const { return style_.text; }
    void setTextColor(Color3B c);
    void enableShadow(Color4B color, Vec2 offset);
    void enableOutline(Color4B color, int width);
    const TextStyle& style() const { return style_; }
    const std::string& getFontFile() const { return fontFile_; }

    void draw(RenderContext& ctx, const Affine& world, float opacity) override;
    const char* className() const override { return "Label"; }
    std::string describe() const override { return style_.text; }

private:
    template <class T, class... A>
    friend T* makeNode(A&&...);
    Label() = default;
    void refresh();
    std::string fontFile_;
    TextStyle style_;
    std::unique_ptr<Texture> texture_;
};

}  // namespace eng
