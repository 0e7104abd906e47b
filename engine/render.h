// What a frame draws: the scene graph flattened into textured quads in design
// space (origin bottom left, y up), in drawing order. The platform renderer
// turns the list into GPU calls; the headless runtime draws nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/texture.h"

namespace eng {

class RenderTexture;

struct Vertex {
    float x, y;  // design space
    float u, v;  // 0..1 over the texture
    Color4B color;
    constexpr bool operator==(const Vertex& o) const = default;
};

struct DrawCmd {
    const Texture* texture = nullptr;  // nullptr: solid colour
    std::array<Vertex, 4> quad;        // bottom-left, bottom-right, top-right, top-left
    BlendFunc blend;
    bool operator==(const DrawCmd& o) const = default;
};

class RenderContext {
public:
    std::vector<DrawCmd> cmds;
    // Of the quads, those the nodes made afresh (not copied from the last
    // frame because nothing about them changed).
    size_t freshQuads = 0;
    void clear() {
        cmds.clear();
        freshQuads = 0;
    }
    // Quads wholly outside this rectangle (the screen, or a canvas) are
    // dropped as they are added; without one every quad is kept.
    void setCullRect(Rect r) {
        cull_ = r;
        culling_ = true;
    }
    bool culling() const { return culling_; }
    Rect cullRect() const { return cull_; }
    // The frame's own walk keeps what each node drew for the next frame;
    // other walks (into a canvas, in its own space) leave that alone.
    void setKeepsNodeState(bool on) { keepsNodeState_ = on; }
    bool keepsNodeState() const { return keepsNodeState_; }
    // A texture (or solid colour) rectangle of `size` at local origin, transformed.
    void addQuad(const Texture* tex, const Affine& world, Rect local, Rect uv, Color4B color, BlendFunc blend);
    // A quad from four explicit corners in world space.
    void addCorners(const Texture* tex, const std::array<Vec2, 4>& corners, Rect uv, Color4B color, BlendFunc blend);
    // Drops every quad drawn before the last one that covers the whole of
    // `area` with an opaque picture (a scene's background): nothing of them
    // could be seen. Things kept behind a background (hit dots) cost nothing.
    void dropCovered(Rect area);

private:
    Rect cull_;
    bool culling_ = false;
    bool keepsNodeState_ = false;
};

// One operation queued on an off-screen target, applied in order by the renderer.
struct TargetOp {
    enum Kind { Clear, Draw } kind = Draw;
    Color4F clearColor;
    std::vector<DrawCmd> cmds;  // for Draw: quads in the target's own pixel space
};

// The platform side of drawing, implemented by each runtime.
class Renderer {
public:
    virtual ~Renderer() = default;
    // Applies pending target operations, then draws the frame's list.
    virtual void renderFrame(const std::vector<RenderTexture*>& targets, const RenderContext& frame,
                             float fadeAlpha) = 0;
    // The renderer lets go of its copy of texture `id` (the texture has gone,
    // or it is not needed for now). Drawing that id again later makes the
    // copy afresh from the texture.
    virtual void textureDestroyed(uint64_t id) = 0;
    // A scene fades out and the next one is got ready meanwhile: what is
    // made from now on is kept apart from what the scene going out holds.
    virtual void sceneChanging() {}
    // Makes the copy of `tex` now, ahead of the frame that first draws it
    // (decoded from its file, or its text drawn, and handed to the GPU).
    // False when the copy was already there and nothing was done.
    virtual bool prepare(const Texture* tex) {
        (void)tex;
        return false;
    }
    // The pixels of the textures made while the last frame was drawn.
    virtual long long pixelsMadeInFrame() const { return 0; }
    // The scene that faded out is gone and its textures are let go of.
    virtual void sceneChanged() {}
};

}  // namespace eng
