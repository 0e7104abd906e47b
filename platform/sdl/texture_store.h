// The GPU side of the engine's textures, for any renderer: pictures, label
// text and off-screen canvases are made once, cached by texture id and made
// again only when their content changes or after the engine let go of them.
// Pictures up to 512 x 512, and label text, are packed into shared
// atlas pages (eng::AtlasPages decides where and for how long), so that the
// different pictures and labels of a scene still batch together. A
// picture's decoded pixels are dropped once they are on the GPU. The
// renderer supplies the GPU calls.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/atlas.h"
#include "engine/texture.h"
#include "platform/sdl/text_raster.h"

namespace sdlrt {

// What a renderer does for the store. Handles are the renderer's own
// (an SDL texture, a GL texture name); 0 means none.
class GpuTextures {
public:
    using Handle = uintptr_t;
    virtual ~GpuTextures() = default;
    // The SDL pixel format of every picture handed to the GPU.
    virtual uint32_t pixelFormat() const = 0;
    virtual int maxTextureSize() const = 0;
    // Whether a page can grow (keeping its pixels); if not, pages are made
    // at their full size at once.
    virtual bool pagesCanGrow() const = 0;
    // An empty (transparent) atlas page.
    virtual Handle makePage(int w, int h) = 0;
    // A page of w x h holding the old page's pixels in its top left corner,
    // the rest transparent; the old page is destroyed. 0 when it cannot grow.
    virtual Handle growPage(Handle old, int oldW, int oldH, int w, int h) = 0;
    // w x h pixels (rows of w) into a page at (x, y).
    virtual bool upload(Handle page, int x, int y, int w, int h, const void* pixels) = 0;
    // w x h pixels of page `from` at (fx, fy) copied as they are into page
    // `to` at (tx, ty); false where pages cannot be copied on the GPU.
    virtual bool copy(Handle from, int fx, int fy, Handle to, int tx, int ty, int w, int h) = 0;
    // A texture of its own for a picture in pixelFormat().
    virtual Handle makeTexture(SDL_Surface* s) = 0;
    // An off-screen canvas, fully transparent.
    virtual Handle makeTarget(int w, int h) = 0;
    virtual void destroy(Handle t) = 0;
};

class TextureStore : private eng::AtlasPages::Backend {
public:
    // Where an engine texture lives on the GPU: a texture and the part of it
    // that holds the picture, as uv offset and scale, and the picture's size
    // in pixels. tex is 0 when it cannot be made (missing font, empty text).
    struct Binding {
        GpuTextures::Handle tex = 0;
        float u0 = 0, v0 = 0, su = 1, sv = 1;
        bool inAtlas = false;
        int w = 0, h = 0;
    };

    explicit TextureStore(GpuTextures& gpu);
    ~TextureStore() override;
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // Made or re-made as needed. A page may grow while a texture is made:
    // bindings taken before then are out of date.
    Binding bind(const eng::Texture* tex);
    // A scene fades out and the next one is got ready: the pages as they
    // are take no more places (nor grow), so that what the incoming scene
    // shows goes into pages of its own and the pages of the scene going out
    // empty and go with it rather than grow with the new one.
    void beginPreparing();
    // A texture the incoming scene shows is made now if it is not held yet
    // (or is out of date), or moved (copied on the GPU) to the new pages if
    // it is held in one of the old ones; false when it was held there and
    // nothing was done.
    bool prepare(const eng::Texture* tex);
    // The scene that faded out is gone: what is left in its pages (what the
    // new scene keeps but has not drawn yet) is moved to the new ones, and
    // the old pages go; with `move` false (no GPU to copy on) they take
    // places again as they are.
    void endPreparing(bool move);
    // Called as a frame starts to draw; the pixels of the textures made
    // since then.
    void beginFrame() { madeInFrame_ = 0; }
    long long pixelsMadeInFrame() const { return madeInFrame_; }
    // Where solid colour quads (lines, fades, coloured boxes) sample: the
    // white texel kept in the corner of every atlas page, in `page` when it
    // is one (so that they join the batch of the pictures drawn before
    // them), else in any page. tex is 0 while there is no page (the renderer
    // uses a white texture of its own then).
    Binding solid(GpuTextures::Handle page) const;
    // Lets go of the copy of texture `id` (gone, or not needed for now).
    void textureDestroyed(uint64_t id);
    // Called once a frame. Text not drawn for two seconds gives its place
    // back (a scene keeps its old labels, shrunk to nothing, for good); it
    // is drawn again from its style if it shows again.
    void endFrame();
    // Once a scene change is over (between frames): a page that what is
    // still held fills to less than a quarter is given up, its pictures
    // and text copied on the GPU into the other pages or a new one that
    // grows only as far as they need, so the pages shrink back to what the
    // scene shows. Where pages cannot be copied (or grow), nothing moves.
    void compact();
    // Drops every GPU texture; they are made again from the engine's
    // textures as they are drawn (after the graphics device was reset, or
    // before the renderer goes; a canvas comes back empty, and the renderer
    // draws it again from its history).
    void forget();

    // Atlas pages on (the default) or off, for comparisons; set it before
    // the first frame.
    void setAtlas(bool on) { atlasOn_ = on; }
    size_t atlasPages() const { return atlas_ ? size_t(atlas_->pageCount()) : 0; }
    // The pages' places (an empty atlas before anything is packed).
    const eng::AtlasPages& atlas();
    size_t cached() const { return cache_.size(); }
    int uploads() const { return uploads_; }
    // Bytes of GPU memory held by textures of their own and by atlas pages.
    long long bytes() const;

private:
    struct Entry {
        GpuTextures::Handle own = 0;   // a texture of its own, or
        eng::AtlasPages::Place place;  // a place in a page (with a one-pixel edge)
        int w = 0, h = 0;              // the picture's own pixels
        bool text = false;
        uint64_t version = 0;
        bool failed = false;
        uint64_t lastFrame = 0;  // the frame it was last drawn in
    };
    eng::AtlasPages& pages();
    // Whether the entry holds the texture as it is now (or failed to make it).
    static bool holds(const Entry& e, const eng::Texture* tex);
    bool pack(SDL_Surface* s, bool text, Entry& e);
    // The entry's pixels copied on the GPU to a place in a page that takes
    // places; false (and nothing held: it is made afresh when next drawn)
    // where they cannot be.
    bool moveOut(Entry& e);
    // Everything in these (sealed) pages moved out.
    void moveOutOf(std::vector<int> pages);
    bool frozen(int page) const;
    void release(Entry& e);
    Binding bindingOf(const Entry& e) const;
    // The pages' GPU side.
    bool createPage(int page, int w, int h) override;
    bool growPage(int page, int w, int h) override;
    void destroyPage(int page) override;

    GpuTextures& gpu_;
    TextRaster text_;
    std::unique_ptr<eng::AtlasPages> atlas_;  // made once the GPU's limits are known
    int pageSize_ = 2048;
    std::vector<GpuTextures::Handle> pageTex_;  // by page number
    std::unordered_map<uint64_t, Entry> cache_;
    bool atlasOn_ = true;
    std::vector<int> frozen_;  // the pages of the scene going out
    long long madeInFrame_ = 0;
    int uploads_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace sdlrt
