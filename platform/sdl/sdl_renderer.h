// The frame's quads drawn with SDL's accelerated renderer. Consecutive quads
// that share a texture and a blend function go out as one batch of textured
// triangles; pictures, label text and off-screen canvases become SDL
// textures once and are cached by texture id until their content changes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render.h"

typedef struct _TTF_Font TTF_Font;

namespace sdlrt {

class SdlRenderer : public eng::Renderer {
public:
    // The renderer does not own `r`.
    explicit SdlRenderer(SDL_Renderer* r, eng::Size design = {1136, 640});
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void renderFrame(const std::vector<eng::RenderTexture*>& targets, const eng::RenderContext& frame,
                     float fadeAlpha) override;
    void textureDestroyed(uint64_t id) override;

    // Draws a list of quads into whatever target is current. `flipHeight` is
    // the height of that space: y is flipped so that y up becomes SDL's y down.
    void drawList(const std::vector<eng::DrawCmd>& cmds, float flipHeight);
    // Exact fit: the design area stretched over the whole output.
    void applyDesignScale();

    // The SDL texture for an engine texture (made or re-made as needed);
    // nullptr when it cannot be made (missing font, empty text).
    SDL_Texture* sdlTexture(const eng::Texture* tex);
    SDL_Renderer* sdl() const { return r_; }

    // The current output read back as a 32-bit surface (caller frees it).
    SDL_Surface* readPixels() const;
    bool savePng(const std::string& path) const;

    struct Stats {
        int geometryCalls = 0;  // SDL_RenderGeometry calls in the last frame
        int quads = 0;
        int textureUploads = 0;  // since the start
    };
    const Stats& stats() const { return stats_; }
    size_t cachedTextures() const { return cache_.size(); }

    // The SDL blend mode for an engine blend function.
    static SDL_BlendMode blendMode(eng::BlendFunc b);

private:
    struct Entry {
        SDL_Texture* tex = nullptr;
        uint64_t version = 0;
        bool failed = false;
    };
    SDL_Texture* makeTexture(const eng::Texture* tex);
    SDL_Texture* renderText(const eng::Texture* tex);
    TTF_Font* font(const std::string& path, int size, int outline);
    void setBlend(SDL_Texture* t, eng::BlendFunc b);
    void flush(SDL_Texture* t, eng::BlendFunc b);

    SDL_Renderer* r_;
    eng::Size design_;
    std::unordered_map<uint64_t, Entry> cache_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    Stats stats_;
    bool blendWarned_ = false;
};

}  // namespace sdlrt
