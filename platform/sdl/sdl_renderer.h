// The frame's quads drawn with SDL's accelerated renderer. Consecutive quads
// that share a texture and a blend function go out as one batch of textured
// triangles; pictures, label text and off-screen canvases become SDL
// textures once and are cached by texture id until their content changes
// or the engine lets go of them. Pictures up to a third of a page, and label
// text, are packed into shared atlas pages (eng::AtlasPages decides where
// and for how long; this renderer makes, grows and fills the page textures),
// so that the different pictures and labels of a scene still batch together.
// A picture's decoded pixels are dropped once they are on the GPU.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/atlas.h"
#include "engine/render.h"

typedef struct _TTF_Font TTF_Font;

namespace sdlrt {

class SdlRenderer : public eng::Renderer, private eng::AtlasPages::Backend {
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

    // Where an engine texture lives on the GPU (made or re-made as needed):
    // an SDL texture and the part of it that holds the picture, as uv
    // offset and scale. tex is nullptr when it cannot be made (missing font,
    // empty text).
    struct Binding {
        SDL_Texture* tex = nullptr;
        float u0 = 0, v0 = 0, su = 1, sv = 1;
        bool inAtlas = false;
    };
    Binding bind(const eng::Texture* tex);
    SDL_Texture* sdlTexture(const eng::Texture* tex) { return bind(tex).tex; }
    // The size in pixels of the picture itself (its part of a page).
    SDL_Point pixelSize(const eng::Texture* tex);

    // Drops every GPU texture; they are made again from the engine's
    // textures as they are drawn (after the graphics device was reset; a
    // canvas comes back empty).
    void forgetTextures();

    // Atlas pages on (the default) or off, for comparisons; set it before
    // the first frame.
    void setAtlas(bool on) { atlasOn_ = on; }
    size_t atlasPages() const { return size_t(atlas_.pageCount()); }
    const eng::AtlasPages& atlas() const { return atlas_; }
    // Bytes of GPU memory held by textures of their own and by atlas pages.
    long long textureBytes() const;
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
        SDL_Texture* own = nullptr;   // a texture of its own, or
        eng::AtlasPages::Place place;  // a place in a page (with a one-pixel edge)
        int w = 0, h = 0;              // the picture's own pixels
        bool text = false;
        uint64_t version = 0;
        bool failed = false;
    };
    SDL_Texture* makeTexture(const eng::Texture* tex);
    bool packSurface(SDL_Surface* argb, bool text, Entry& e);
    void release(Entry& e);
    Binding bindingOf(const Entry& e) const;
    // The pages' GPU side.
    bool createPage(int page, int w, int h) override;
    bool growPage(int page, int w, int h) override;
    void destroyPage(int page) override;
    void clearTexture(SDL_Texture* t);
    bool fillPlace(SDL_Texture* page, const SDL_Rect& dst, const uint32_t* px);
    SDL_Surface* renderTextSurface(const eng::Texture* tex);
    TTF_Font* font(const std::string& file, int size, int outline);
    void setBlend(SDL_Texture* t, eng::BlendFunc b);
    void flush(SDL_Texture* t, eng::BlendFunc b);
    // Draws the quads gathered so far (before a texture they use changes).
    void flushOpen();

    SDL_Renderer* r_;
    eng::Size design_;
    std::unordered_map<uint64_t, Entry> cache_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    Stats stats_;
    bool blendWarned_ = false;
    bool atlasOn_ = true;
    int pageSize_ = 2048;
    bool targets_ = false;  // render targets work (pages can grow)
    std::vector<SDL_Texture*> pages_;
    eng::AtlasPages atlas_;
    SDL_Texture* batchTex_ = nullptr;
    eng::BlendFunc batchBlend_;
};

}  // namespace sdlrt
