// The frame's quads drawn with SDL's accelerated renderer (the fallback
// where OpenGL ES 2 cannot start). Consecutive quads that share a texture
// and a blend function go out as one batch of textured triangles.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/sdl/screen_renderer.h"

namespace sdlrt {

class SdlRenderer : public ScreenRenderer {
public:
    // The renderer does not own `r`.
    explicit SdlRenderer(SDL_Renderer* r, eng::Size design = {1136, 640});
    ~SdlRenderer() override;

    const char* name() const override { return "sdl"; }
    SDL_Point outputSize() const override;
    void present() override { SDL_RenderPresent(r_); }
    void finish() override;
    SDL_Surface* readPixels() override;
    SDL_Surface* readCanvas(const eng::Texture* target) override;

    // Draws a list of quads into whatever target is current. `flipHeight` is
    // the height of that space: y is flipped so that y up becomes SDL's y down.
    void drawList(const std::vector<eng::DrawCmd>& cmds, float flipHeight);
    // Exact fit: the design area stretched over the whole output.
    void applyDesignScale();
    SDL_Renderer* sdl() const { return r_; }
    SDL_Texture* sdlTexture(const eng::Texture* tex) { return toSdl(store_.bind(tex).tex); }

    // The SDL blend mode for an engine blend function.
    static SDL_BlendMode blendMode(eng::BlendFunc b);

private:
    void drawFrame(const std::vector<eng::RenderTexture*>& targets, const eng::RenderContext& frame,
                   float fadeAlpha) override;
    // SDL's textures stay SDL's to destroy, whatever the device lost.
    bool restartDevice(bool) override {
        store_.forget();
        return true;
    }
    static SDL_Texture* toSdl(Handle h) { return reinterpret_cast<SDL_Texture*>(h); }
    uint32_t pixelFormat() const override { return SDL_PIXELFORMAT_ARGB8888; }
    int maxTextureSize() const override;
    bool pagesCanGrow() const override { return targets_; }
    Handle makePage(int w, int h) override;
    Handle growPage(Handle old, int oldW, int oldH, int w, int h) override;
    bool upload(Handle page, int x, int y, int w, int h, const void* pixels) override;
    bool copy(Handle from, int fx, int fy, Handle to, int tx, int ty, int w, int h) override;
    Handle makeTexture(SDL_Surface* s) override;
    Handle makeTarget(int w, int h) override;
    void destroy(Handle t) override;
    void clearTexture(SDL_Texture* t);

    void setBlend(SDL_Texture* t, eng::BlendFunc b);
    void flush(SDL_Texture* t, eng::BlendFunc b);
    // Draws the quads gathered so far (before a texture they use changes).
    void flushOpen() { flush(batchTex_, batchBlend_); }

    SDL_Renderer* r_;
    eng::Size design_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    bool blendWarned_ = false;
    bool targets_ = false;  // render targets work (pages can grow)
    SDL_Texture* batchTex_ = nullptr;
    eng::BlendFunc batchBlend_;
};

}  // namespace sdlrt
