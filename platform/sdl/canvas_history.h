// What each off-screen canvas was given since it was last cleared, so that a
// canvas whose GPU copy is gone (a phone's app paused and resumed, a
// browser's WebGL context lost) is drawn again as it was: the part of a
// letter the child already traced comes back, stroke for stroke. A long
// history is folded into one copy of the canvas's pixels, read back from
// the GPU while it still has them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render.h"
#include "engine/render_texture.h"

namespace sdlrt {

class CanvasHistory {
public:
    // Quads a history holds before it is folded into a copy of the pixels.
    static constexpr size_t kFoldQuads = 8192;

    CanvasHistory() = default;
    ~CanvasHistory() { clear(); }
    CanvasHistory(const CanvasHistory&) = delete;
    CanvasHistory& operator=(const CanvasHistory&) = delete;

    // This frame's operations of every canvas join their histories (a
    // clear starts a history afresh).
    void record(const std::vector<eng::RenderTexture*>& targets);
    // What is drawn into the canvas this frame: its new operations, or, in
    // the first frame after replayAll(), its whole history.
    const std::vector<eng::TargetOp>& toDraw(eng::RenderTexture* rt);
    // Every canvas's GPU copy is made afresh: each is drawn from its whole
    // history in the next frame drawn.
    void replayAll();
    // The frame was drawn. Returns the pixel copies that a replay drew (the
    // renderer lets go of their GPU side: they are needed again only at the
    // next replay).
    std::vector<uint64_t> drawn();
    // Canvases whose histories are long enough to be folded.
    std::vector<const eng::Texture*> tooLong() const;
    // Canvases whose histories draw texture `id` and could be folded now.
    std::vector<const eng::Texture*> drawing(uint64_t id) const;
    // The history of `canvas` becomes one copy of its pixels (`pixels`, as
    // the GPU holds them, rows top first; taken over). Nothing changes
    // without pixels.
    void fold(const eng::Texture* canvas, SDL_Surface* pixels);
    // Texture `id` is going: a canvas's history goes with it, and the quads
    // that draw it leave every history still holding them.
    void textureGone(uint64_t id);

    // Quads kept in all histories (for tests).
    size_t quads() const;
    void clear();

private:
    struct History {
        const eng::Texture* canvas = nullptr;
        std::vector<eng::TargetOp> ops;
        size_t quads = 0;
        std::vector<uint64_t> uses;          // the textures its quads draw
        std::unique_ptr<eng::Texture> copy;  // its pixels when last folded
        bool replay = false;
    };
    void add(History& h, const eng::TargetOp& op);

    std::unordered_map<uint64_t, History> byCanvas_;  // by the canvas's texture id
};

}  // namespace sdlrt
