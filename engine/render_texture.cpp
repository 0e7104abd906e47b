#include "engine/render_texture.h"

#include "engine/director.h"

namespace eng {

RenderTexture* RenderTexture::create(int w, int h) {
    RenderTexture* rt = makeNode<RenderTexture>();
    rt->texture_ = std::make_unique<Texture>(TextureKind::Target, "render target", w, h);
    rt->setContentSize({float(w), float(h)});
    Director::get().registerTarget(rt);
    return rt;
}

RenderTexture::~RenderTexture() { Director::get().unregisterTarget(this); }

void RenderTexture::clear(float r, float g, float b, float a) {
    TargetOp op;
    op.kind = TargetOp::Clear;
    op.clearColor = {r, g, b, a};
    ops_.push_back(std::move(op));
    ++clears_;
}

void RenderTexture::begin() {
    open_ = true;
    ops_.push_back(TargetOp{});
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    if (!open_) begin();
    RenderContext ctx;
    ctx.setCullRect({0, 0, float(texture_->width()), float(texture_->height())});
    // The canvas's own pixel space: its bottom-left corner is the origin.
    Affine parentWorld = node->getParent() ? node->getParent()->nodeToWorldTransform() : Affine{};
    Affine toCanvas = nodeToWorldTransform().inverse();
    // Undo the canvas's anchor offset so that canvas pixels match world
    // positions relative to its bottom-left corner.
    node->visit(ctx, toCanvas * parentWorld, 255.f);
    auto& cmds = ops_.back().cmds;
    cmds.insert(cmds.end(), ctx.cmds.begin(), ctx.cmds.end());
    ++stamps_;
}

void RenderTexture::end() { open_ = false; }

void RenderTexture::draw(RenderContext& ctx, const Affine& world, float opacity) {
    Size s = getContentSize();
    uint8_t a = uint8_t(opacity + 0.5f);
    // Drawn content is stored premultiplied in the canvas.
    ctx.addQuad(texture_.get(), world, {0, 0, s.width, s.height}, {0, 0, 1, 1}, {a, a, a, a},
                BlendFunc::premultiplied());
}

}  // namespace eng
