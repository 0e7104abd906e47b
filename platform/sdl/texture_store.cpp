#include "platform/sdl/texture_store.h"

#include <algorithm>

#include "engine/log.h"

namespace sdlrt {

namespace {
// The corner of every page that holds the white texel of solid colour
// quads, in the middle of a repeated edge like any picture's.
constexpr int kSolidCorner = 3;
// The widest and tallest picture packed into a page.
constexpr int kMostPackedPicture = 512;
}  // namespace

TextureStore::TextureStore(GpuTextures& gpu) : gpu_(gpu) {}

// The renderer calls forget() while its GPU calls still work.
TextureStore::~TextureStore() = default;

eng::AtlasPages& TextureStore::pages() {
    if (!atlas_) {
        if (int most = gpu_.maxTextureSize(); most > 0) pageSize_ = std::min(pageSize_, most);
        // Pages begin at 256 x 256 and grow where the GPU can copy a page
        // into a bigger one; elsewhere they are made at full size at once.
        eng::AtlasPages::Backend& backend = *this;
        atlas_ =
            std::make_unique<eng::AtlasPages>(backend, pageSize_, gpu_.pagesCanGrow() ? 256 : pageSize_, kSolidCorner);
    }
    return *atlas_;
}

const eng::AtlasPages& TextureStore::atlas() { return pages(); }

bool TextureStore::createPage(int page, int w, int h) {
    GpuTextures::Handle t = gpu_.makePage(w, h);
    if (!t) {
        atlasOn_ = false;  // no pages here: every picture gets its own texture
        eng::logError("render", std::string("no atlas page, pictures are drawn one by one: ") + SDL_GetError());
        return false;
    }
    const uint32_t white[kSolidCorner * kSolidCorner] = {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff,
                                                         0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff};
    if (!gpu_.upload(t, 0, 0, kSolidCorner, kSolidCorner, white)) {
        gpu_.destroy(t);
        return false;
    }
    if (size_t(page) >= pageTex_.size()) pageTex_.resize(size_t(page) + 1, 0);
    pageTex_[size_t(page)] = t;
    return true;
}

TextureStore::Binding TextureStore::solid(GpuTextures::Handle page) const {
    int in = -1;
    for (size_t i = 0; i < pageTex_.size(); ++i) {
        if (!pageTex_[i]) continue;
        if (in < 0 || pageTex_[i] == page) in = int(i);
        if (pageTex_[i] == page) break;
    }
    if (in < 0) return {};
    Binding b;
    b.tex = pageTex_[size_t(in)];
    b.inAtlas = true;
    b.w = b.h = 1;
    // Every corner of the quad samples the middle of the texel.
    b.u0 = float(kSolidCorner) / 2 / float(atlas_->pageWidth(in));
    b.v0 = float(kSolidCorner) / 2 / float(atlas_->pageHeight(in));
    b.su = b.sv = 0;
    return b;
}

bool TextureStore::growPage(int page, int w, int h) {
    if (!gpu_.pagesCanGrow()) return false;
    GpuTextures::Handle t =
        gpu_.growPage(pageTex_[size_t(page)], atlas_->pageWidth(page), atlas_->pageHeight(page), w, h);
    if (!t) return false;
    pageTex_[size_t(page)] = t;
    return true;
}

void TextureStore::destroyPage(int page) {
    frozen_.erase(std::remove(frozen_.begin(), frozen_.end(), page), frozen_.end());
    if (size_t(page) < pageTex_.size() && pageTex_[size_t(page)]) gpu_.destroy(pageTex_[size_t(page)]);
    if (size_t(page) < pageTex_.size()) pageTex_[size_t(page)] = 0;
}

bool TextureStore::pack(SDL_Surface* s, bool text, Entry& e) {
    if (!atlasOn_) return false;
    eng::AtlasPages& atlas = pages();
    // One extra pixel round the picture repeats its edge, so that smooth
    // filtering at the edge never picks up a neighbour in the page. Text
    // heights are rounded up so that lines of text share shelves.
    int w = s->w + 2, h = s->h + 2;
    int sh = text ? (h + 7) / 8 * 8 : h;
    // Pictures and text share the pages, so that a label between two
    // pictures does not break their batch. A picture over 512 pixels a side
    // (a popup's frame, shown once at the end of an activity) has a texture
    // of its own: put into a page it would grow the page to 2048 x 2048 in
    // the frame that first shows it, some 20 ms on a software driver.
    int limit = text ? pageSize_ / 3 : std::min(pageSize_ / 3, kMostPackedPicture + 2);
    if (w > limit || sh > limit) return false;
    eng::AtlasPages::Place place = atlas.reserve(w, sh);
    if (!place.valid()) return false;
    std::vector<uint32_t> px(size_t(w) * size_t(h), 0);
    SDL_LockSurface(s);
    for (int yy = 0; yy < h; ++yy) {
        int sy = std::clamp(yy - 1, 0, s->h - 1);
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + sy * s->pitch);
        for (int xx = 0; xx < w; ++xx) px[size_t(yy) * size_t(w) + size_t(xx)] = row[std::clamp(xx - 1, 0, s->w - 1)];
    }
    SDL_UnlockSurface(s);
    if (!gpu_.upload(pageTex_[size_t(place.page)], place.x, place.y, w, h, px.data())) {
        atlas.release(place);
        return false;
    }
    e.place = place;
    return true;
}

void TextureStore::release(Entry& e) {
    if (e.own) gpu_.destroy(e.own);
    e.own = 0;
    if (atlas_) atlas_->release(e.place);
}

TextureStore::Binding TextureStore::bindingOf(const Entry& e) const {
    Binding b;
    b.w = e.w;
    b.h = e.h;
    if (e.own) {
        b.tex = e.own;
    } else if (e.place.valid()) {
        // Worked out afresh each time: the page may have grown since.
        float pw = float(atlas_->pageWidth(e.place.page)), ph = float(atlas_->pageHeight(e.place.page));
        b.tex = pageTex_[size_t(e.place.page)];
        b.inAtlas = true;
        b.u0 = float(e.place.x + 1) / pw;
        b.v0 = float(e.place.y + 1) / ph;
        b.su = float(e.w) / pw;
        b.sv = float(e.h) / ph;
    }
    return b;
}

bool TextureStore::holds(const Entry& e, const eng::Texture* tex) {
    // A canvas keeps its pixels for its whole life; the others follow their content.
    bool stale = e.version != tex->version() && tex->kind() != eng::TextureKind::Target;
    return (e.own || e.place.valid() || e.failed) && !stale;
}

void TextureStore::beginPreparing() {
    endPreparing(false);  // (a change that began before and did not end)
    for (int page = 0; page < int(pageTex_.size()); ++page)
        if (pageTex_[size_t(page)]) {
            atlas_->seal(page);
            frozen_.push_back(page);
        }
}

bool TextureStore::prepare(const eng::Texture* tex) {
    if (!tex) return false;
    auto it = cache_.find(tex->id());
    if (it == cache_.end() || !holds(it->second, tex)) {
        bind(tex);
        return true;
    }
    Entry& e = it->second;
    if (!e.place.valid() || !frozen(e.place.page)) return false;
    moveOut(e);
    return true;
}

void TextureStore::endPreparing(bool move) {
    // What is left there (pictures the scene keeps but has not drawn yet)
    // joins the rest, and the pages go with their last place.
    if (move) moveOutOf(frozen_);
    for (int page : frozen_) atlas_->seal(page, false);  // (where nothing was moved)
    frozen_.clear();
}

void TextureStore::moveOutOf(std::vector<int> pages) {
    std::vector<Entry*> moving;
    for (auto& [id, e] : cache_)
        if (e.place.valid() && std::find(pages.begin(), pages.end(), e.place.page) != pages.end()) moving.push_back(&e);
    // Tallest first: the new shelves fill best that way.
    std::sort(moving.begin(), moving.end(), [](const Entry* a, const Entry* b) {
        return a->place.h != b->place.h ? a->place.h > b->place.h : a->place.w > b->place.w;
    });
    for (Entry* e : moving) moveOut(*e);
}

bool TextureStore::frozen(int page) const { return std::find(frozen_.begin(), frozen_.end(), page) != frozen_.end(); }

bool TextureStore::moveOut(Entry& e) {
    eng::AtlasPages::Place from = e.place, to = atlas_->reserve(from.w, from.h);
    bool copied = to.valid() && gpu_.copy(pageTex_[size_t(from.page)], from.x, from.y, pageTex_[size_t(to.page)], to.x,
                                          to.y, from.w, from.h);
    if (!copied) atlas_->release(to);  // made again from its file or style when next drawn
    // The page it came from goes once its last place has.
    atlas_->release(e.place);
    e.place = copied ? to : eng::AtlasPages::Place{};
    return copied;
}

TextureStore::Binding TextureStore::bind(const eng::Texture* tex) {
    if (!tex) return {};
    Entry& e = cache_[tex->id()];
    e.lastFrame = frame_;
    if (holds(e, tex)) return bindingOf(e);
    release(e);
    e.text = tex->kind() == eng::TextureKind::Text;
    e.version = tex->version();
    e.w = e.h = 0;
    SDL_Surface* pixels = nullptr;
    if (tex->kind() == eng::TextureKind::Image) {
        if (SDL_Surface* decoded = tex->loadPixels()) pixels = SDL_ConvertSurfaceFormat(decoded, gpu_.pixelFormat(), 0);
    } else if (e.text) {
        if (SDL_Surface* canvas = text_.render(tex)) {
            pixels = SDL_ConvertSurfaceFormat(canvas, gpu_.pixelFormat(), 0);
            SDL_FreeSurface(canvas);
        }
    }
    if (pixels) {
        e.w = pixels->w;
        e.h = pixels->h;
        if (!pack(pixels, e.text, e)) e.own = gpu_.makeTexture(pixels);
        SDL_FreeSurface(pixels);
    } else if (tex->kind() == eng::TextureKind::Target && tex->width() > 0 && tex->height() > 0) {
        e.w = tex->width();
        e.h = tex->height();
        e.own = gpu_.makeTarget(e.w, e.h);
    }
    bool made = e.own || e.place.valid();
    if (tex->kind() == eng::TextureKind::Image) {
        if (!made) eng::logError("render", "picture cannot be uploaded: " + tex->name());
        // The GPU holds the picture now; the file is there to make it again.
        tex->dropPixels();
    }
    if (made) {
        ++uploads_;
        madeInFrame_ += (long long)e.w * e.h;
    }
    e.failed = !made;
    return bindingOf(e);
}

void TextureStore::endFrame() {
    constexpr uint64_t kIdleFrames = 120, kEvery = 60;
    if (++frame_ % kEvery != 0) return;
    for (auto it = cache_.begin(); it != cache_.end();) {
        Entry& e = it->second;
        if (e.text && frame_ - e.lastFrame > kIdleFrames && (e.own || e.place.valid())) {
            release(e);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureStore::compact() {
    if (!atlas_ || !gpu_.pagesCanGrow()) return;
    for (int page = 0; page < int(pageTex_.size()); ++page) {
        long long pixels = (long long)atlas_->pageWidth(page) * atlas_->pageHeight(page);
        // A page no bigger than 512 x 512 is left as it is: moving it would gain little.
        if (!pageTex_[size_t(page)] || pixels <= 512 * 512 || atlas_->usedPixels(page) * 4 >= pixels) continue;
        atlas_->seal(page);
        moveOutOf({page});
    }
}

void TextureStore::textureDestroyed(uint64_t id) {
    auto it = cache_.find(id);
    if (it == cache_.end()) return;
    release(it->second);
    cache_.erase(it);
}

void TextureStore::forget() {
    for (auto& [id, e] : cache_)
        if (e.own) gpu_.destroy(e.own);
    cache_.clear();
    if (atlas_) atlas_->clear();
}

long long TextureStore::bytes() const {
    long long n = atlas_ ? atlas_->pagePixels() * 4 : 0;
    for (const auto& [id, e] : cache_)
        if (e.own) n += (long long)e.w * e.h * 4;
    return n;
}

}  // namespace sdlrt
