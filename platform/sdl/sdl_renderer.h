// The frame's quads drawn with SDL's accelerated renderer. Consecutive quads
// that share a texture and a blend function go out as one batch of textured
// triangles; pictures, label text and off-screen canvases become SDL
// textures once and are cached by texture id until their content changes.
// Pictures up to a third of a page, and label text, are packed into shared
// atlas pages, so that the different pictures and labels of a scene still
// batch together; a text's place is reused by the next text of its size.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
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
    size_t atlasPages() const { return pages_.size(); }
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
    struct Slot {
        int page = -1;
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct Entry {
        Binding b;
        Slot slot;
        bool text = false;
        uint64_t version = 0;
        bool failed = false;
    };
    // A page of packed pictures, filled shelf by shelf.
    struct Shelf {
        int y, h, x;
    };
    struct Page {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::vector<Shelf> shelves;
        int nextY = 0;
    };
    SDL_Texture* makeTexture(const eng::Texture* tex);
    Page* newPage();
    bool packSurface(SDL_Surface* argb, bool text, Binding& out, Slot& slot);
    void releaseSlot(Slot& slot, bool text);
    void release(Entry& e);
    bool placeInPage(Page& p, int w, int h, int& x, int& y);
    SDL_Surface* renderTextSurface(const eng::Texture* tex);
    TTF_Font* font(const std::string& file, int size, int outline);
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
    bool atlasOn_ = true;
    int pageSize_ = 2048;
    std::vector<Page> pages_;
    std::map<std::pair<int, int>, std::vector<Slot>> freeText_;
};

}  // namespace sdlrt
