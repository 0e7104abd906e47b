// An off-screen canvas. Nodes drawn into it are captured as they look at the
// moment of the call (so one stamp node can be moved and drawn again), and
// the renderer applies the operations in order before the next frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/node.h"
#include "engine/render.h"

namespace eng {

class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    void clear(float r, float g, float b, float a);
    // Opens the canvas for drawing without clearing it.
    void begin();
    // Draws `node` (and its children) into the canvas with their current
    // transforms, in the canvas's own pixel space (origin bottom left).
    void drawNode(Node* node);
    void end();

    Texture* texture() const { return texture_.get(); }
    std::vector<TargetOp>& pendingOps() { return ops_; }
    // Counts for tests and inspection.
    int clearsSoFar() const { return clears_; }
    int stampsSoFar() const { return stamps_; }

    void draw(RenderContext& ctx, const Affine& world, float opacity) override;
    const char* className() const override { return "RenderTexture"; }

private:
    template <class T, class... A>
    friend T* makeNode(A&&...);
    RenderTexture() = default;
    std::unique_ptr<Texture> texture_;
    std::vector<TargetOp> ops_;
    bool open_ = false;
    int clears_ = 0;
    int stamps_ = 0;
};

}  // namespace eng
