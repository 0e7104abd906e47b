// A picture from an image file, tinted by its colour and faded by its opacity.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/texture.h"

namespace eng {

class Sprite : public Node {
public:
    // A missing picture gives a sprite of size 0 that draws nothing; the
    // name is logged and recorded.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture* tex);

    void setTexture(const std::string& file);
    void setTexture(Texture* tex);
    Texture* getTexture() const { return texture_; }
    const std::string& getFileName() const { return file_; }
    void setBlendFunc(BlendFunc b) {
        blend_ = b;
        markDirty();
    }
    BlendFunc getBlendFunc() const { return blend_; }
    void setFlippedX(bool f) {
        flipX_ = f;
        markDirty();
    }
    void setFlippedY(bool f) {
        flipY_ = f;
        markDirty();
    }

    void draw(RenderContext& ctx, const Affine& world, float opacity) override;
    bool coversArea(const Affine& parentWorld, float parentOpacity, Rect area) const override;
    void usedTextures(std::vector<const Texture*>& out) const override {
        if (texture_) out.push_back(texture_);
    }
    const char* className() const override { return "Sprite"; }
    std::string describe() const override { return file_; }

protected:
    Sprite() = default;
    template <class T, class... A>
    friend T* makeNode(A&&...);

private:
    // What draw() reads, beside the node's own, before the rest.
    Texture* texture_ = nullptr;
    BlendFunc blend_;
    bool flipX_ = false, flipY_ = false;
    std::string file_;
};

}  // namespace eng
