// What the desktop runtime, its tests and benches need of a renderer that
// draws into a window: the engine's drawing interface, the picture shown
// and read back, and counts. The GPU side of textures is shared by every
// renderer (TextureStore); each renderer adds its own GPU calls.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/render.h"
#include "platform/sdl/canvas_history.h"
#include "platform/sdl/texture_store.h"

namespace sdlrt {

// The four factors of an engine blend function, as GL enums (colour, then
// alpha). Colour takes the factors as given; for alpha a source factor of
// SRC_ALPHA would square the coverage, so alpha adds the source in full.
struct BlendFactors {
    int srcColor, dstColor, srcAlpha, dstAlpha;
    constexpr bool operator==(const BlendFactors& o) const = default;
};
BlendFactors blendFactors(eng::BlendFunc b);

// 0..1 to 0..255, rounded.
uint8_t toByte(float f);
// The scene change fades through black: a black quad over the design area.
eng::DrawCmd fadeQuad(eng::Size design, float alpha);

class ScreenRenderer : public eng::Renderer, protected GpuTextures {
public:
    ScreenRenderer() : store_(*this) {}
    ScreenRenderer(const ScreenRenderer&) = delete;
    ScreenRenderer& operator=(const ScreenRenderer&) = delete;

    // What the canvases are given is kept (canvases()), then the frame is
    // drawn, unless the graphics device is lost.
    void renderFrame(const std::vector<eng::RenderTexture*>& targets, const eng::RenderContext& frame,
                     float fadeAlpha) final;
    void textureDestroyed(uint64_t id) override;
    // Nothing is made while the device is lost.
    void sceneChanging() override { store_.beginPreparing(); }
    bool prepare(const eng::Texture* tex) override { return !lost_ && store_.prepare(tex); }
    long long pixelsMadeInFrame() const override { return store_.pixelsMadeInFrame(); }
    void sceneChanged() override { store_.endPreparing(!lost_); }

    // The graphics context is gone (a browser's WebGL context was lost):
    // nothing is drawn and no GPU call is made until deviceReset(); what
    // the canvases are given meanwhile is still kept.
    void contextLost();
    // The graphics device was reset, or a context is back after a loss
    // (SDL_RENDER_DEVICE_RESET, SDL_RENDER_TARGETS_RESET): the renderer's
    // own GPU objects and every texture are made again (pictures from their
    // files, text from its style) and every canvas is drawn again from what
    // it was given, so the next frame shows what the last one did. False
    // (logged) when drawing cannot start again; nothing is drawn then.
    bool deviceReset();
    bool lost() const { return lost_; }
    // For tests: the device goes as a phone or a browser loses it (for
    // OpenGL, the context is destroyed), then comes back the way SDL brings
    // it back on a phone (a new context is current, SDL_RENDER_DEVICE_RESET
    // is in the event queue).
    virtual void loseDeviceForTest() { contextLost(); }
    void bringDeviceBackForTest();
    const CanvasHistory& canvases() const { return canvases_; }

    // "gl" or "sdl".
    virtual const char* name() const = 0;
    // The output's size in pixels.
    virtual SDL_Point outputSize() const = 0;
    // Shows the frame drawn.
    virtual void present() = 0;
    // Waits until the GPU has drawn everything asked of it, so that frames
    // never pile up in a driver that does not hold them back by itself (a
    // software one without vsync keeps every frame queued, with its memory).
    virtual void finish() = 0;
    // The current output read back as a 32-bit ARGB surface, top row first
    // (caller frees it).
    virtual SDL_Surface* readPixels() = 0;
    // An off-screen canvas's own pixels the same way; nullptr when it has none.
    virtual SDL_Surface* readCanvas(const eng::Texture* target) = 0;
    // The frame as an opaque PNG, written under another name first.
    bool savePng(const std::string& path);

    // What the frame shows where nothing is drawn (black unless set).
    void setClearColor(eng::Color4B c) { clearColor_ = c; }

    TextureStore& textures() { return store_; }
    // The size in pixels of the picture itself (its part of a page).
    SDL_Point pixelSize(const eng::Texture* tex) {
        if (lost_) return {0, 0};
        TextureStore::Binding b = store_.bind(tex);
        return b.tex ? SDL_Point{b.w, b.h} : SDL_Point{0, 0};
    }

    struct Stats {
        int drawCalls = 0;  // in the last frame
        int quads = 0;
        int textureUploads = 0;  // since the start
    };
    const Stats& stats() {
        stats_.textureUploads = store_.uploads();
        return stats_;
    }

protected:
    // The frame itself: each canvas takes canvasOps(), then the window.
    virtual void drawFrame(const std::vector<eng::RenderTexture*>& targets, const eng::RenderContext& frame,
                           float fadeAlpha) = 0;
    // What is drawn into a canvas this frame.
    const std::vector<eng::TargetOp>& canvasOps(eng::RenderTexture* rt) { return canvases_.toDraw(rt); }
    // The renderer's part of a reset: every texture forgotten (store_), its
    // own GPU objects made again. `wasLost`: contextLost() came first, so the
    // old objects are gone and are not to be deleted.
    virtual bool restartDevice(bool wasLost) = 0;
    // For tests: what comes back before SDL_RENDER_DEVICE_RESET is sent.
    virtual void reopenForTest() {}

    TextureStore store_;
    CanvasHistory canvases_;
    Stats stats_;
    eng::Color4B clearColor_{0, 0, 0, 255};
    bool lost_ = false;  // no drawing and no GPU call
};

}  // namespace sdlrt
