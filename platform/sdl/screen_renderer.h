// What the desktop runtime, its tests and benches need of a renderer that
// draws into a window: the engine's drawing interface, the picture shown
// and read back, and counts. The GPU side of textures is shared by every
// renderer (TextureStore); each renderer adds its own GPU calls.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/render.h"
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

    void textureDestroyed(uint64_t id) override { store_.textureDestroyed(id); }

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

    // After the graphics device was reset: every GPU texture is made again.
    void forgetTextures() { store_.forget(); }
    TextureStore& textures() { return store_; }
    // The size in pixels of the picture itself (its part of a page).
    SDL_Point pixelSize(const eng::Texture* tex) {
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
    TextureStore store_;
    Stats stats_;
    eng::Color4B clearColor_{0, 0, 0, 255};
};

}  // namespace sdlrt
