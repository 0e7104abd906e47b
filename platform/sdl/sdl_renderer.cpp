#include "platform/sdl/sdl_renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/render_texture.h"

namespace sdlrt {

namespace {

SDL_BlendFactor factor(int f) {
    switch (f) {
        case eng::kZero:
            return SDL_BLENDFACTOR_ZERO;
        case eng::kOne:
            return SDL_BLENDFACTOR_ONE;
        case eng::kSrcColor:
            return SDL_BLENDFACTOR_SRC_COLOR;
        case eng::kOneMinusSrcColor:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case eng::kSrcAlpha:
            return SDL_BLENDFACTOR_SRC_ALPHA;
        case eng::kOneMinusSrcAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case eng::kDstAlpha:
            return SDL_BLENDFACTOR_DST_ALPHA;
        case eng::kOneMinusDstAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        case eng::kDstColor:
            return SDL_BLENDFACTOR_DST_COLOR;
        case eng::kOneMinusDstColor:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        default:
            return SDL_BLENDFACTOR_ONE;
    }
}

uint8_t toByte(float f) { return uint8_t(std::clamp(f, 0.f, 1.f) * 255.f + 0.5f); }

// Straight-alpha "over" of src onto dst (both ARGB8888, same size or src
// placed at (ox, oy) inside dst).
void compositeOver(SDL_Surface* dst, SDL_Surface* src, int ox, int oy) {
    SDL_LockSurface(dst);
    SDL_LockSurface(src);
    for (int y = 0; y < src->h; ++y) {
        int dy = y + oy;
        if (dy < 0 || dy >= dst->h) continue;
        const uint32_t* s =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + y * src->pitch);
        uint32_t* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch);
        for (int x = 0; x < src->w; ++x) {
            int dx = x + ox;
            if (dx < 0 || dx >= dst->w) continue;
            uint32_t sp = s[x], dp = d[dx];
            float sa = float(sp >> 24) / 255.f, da = float(dp >> 24) / 255.f;
            float oa = sa + da * (1.f - sa);
            if (oa <= 0.f) {
                d[dx] = 0;
                continue;
            }
            auto ch = [&](int shift) {
                float sc = float((sp >> shift) & 0xff), dc = float((dp >> shift) & 0xff);
                return uint32_t(std::clamp((sc * sa + dc * da * (1.f - sa)) / oa + 0.5f, 0.f, 255.f));
            };
            d[dx] = (uint32_t(oa * 255.f + 0.5f) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
    SDL_UnlockSurface(src);
    SDL_UnlockSurface(dst);
}

SDL_Surface* toArgb(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

}  // namespace

namespace {
int largestPage(SDL_Renderer* r) {
    int size = 2048;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
        size = std::min(size, std::min(info.max_texture_width, info.max_texture_height));
    return size;
}
}  // namespace

// Pages begin at 256 x 256 and grow by copying into a bigger render target;
// where there are no render targets they are made at full size at once.
SdlRenderer::SdlRenderer(SDL_Renderer* r, eng::Size design)
    : r_(r),
      design_(design),
      pageSize_(largestPage(r)),
      targets_(SDL_RenderTargetSupported(r) == SDL_TRUE),
      atlas_(*this, pageSize_, targets_ ? 256 : pageSize_) {
    SDL_RenderSetLogicalSize(r_, 0, 0);
    applyDesignScale();
}

SdlRenderer::~SdlRenderer() {
    forgetTextures();
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

void SdlRenderer::forgetTextures() {
    flushOpen();
    for (auto& [id, e] : cache_)
        if (e.own) SDL_DestroyTexture(e.own);
    cache_.clear();
    atlas_.clear();
}

long long SdlRenderer::textureBytes() const {
    long long bytes = atlas_.pagePixels() * 4;
    for (const auto& [id, e] : cache_) {
        int w = 0, h = 0;
        if (e.own && SDL_QueryTexture(e.own, nullptr, nullptr, &w, &h) == 0) bytes += (long long)w * h * 4;
    }
    return bytes;
}

SDL_BlendMode SdlRenderer::blendMode(eng::BlendFunc b) {
    if (b == eng::BlendFunc::normal()) return SDL_BLENDMODE_BLEND;
    if (b == eng::BlendFunc::additive()) return SDL_BLENDMODE_ADD;
    // Colour takes the factors as given. For alpha a source factor of
    // SRC_ALPHA would square the coverage, so alpha adds the source in full.
    SDL_BlendFactor srcA = b.src == eng::kSrcAlpha ? SDL_BLENDFACTOR_ONE : factor(b.src);
    return SDL_ComposeCustomBlendMode(factor(b.src), factor(b.dst), SDL_BLENDOPERATION_ADD, srcA, factor(b.dst),
                                      SDL_BLENDOPERATION_ADD);
}

void SdlRenderer::applyDesignScale() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    if (w <= 0 || h <= 0) return;
    SDL_RenderSetScale(r_, float(w) / design_.width, float(h) / design_.height);
}

void SdlRenderer::textureDestroyed(uint64_t id) {
    auto it = cache_.find(id);
    if (it == cache_.end()) return;
    release(it->second);
    cache_.erase(it);
}

TTF_Font* SdlRenderer::font(const std::string& file, int size, int outline) {
    auto key = std::make_tuple(file, size, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        eng::logError("render", std::string("the text library cannot start: ") + TTF_GetError());
        return fonts_[key] = nullptr;
    }
    TTF_Font* f = eng::openFont(file, size);
    if (!f) {
        eng::assets::reportMissing(file, std::string("font cannot be opened: ") + TTF_GetError());
    } else if (outline > 0) {
        TTF_SetFontOutline(f, outline);
    }
    return fonts_[key] = f;
}

SDL_Surface* SdlRenderer::renderTextSurface(const eng::Texture* tex) {
    const eng::TextStyle& st = tex->textStyle();
    int w = tex->width(), h = tex->height();
    if (st.text.empty() || st.fontFile.empty()) return nullptr;
    // The size must round the same way as the engine's measurement. A font
    // file that cannot be opened measures as nothing: opening it here
    // names the file in the log.
    int size = int(st.fontSize + 0.5f);
    TTF_Font* fill = font(st.fontFile, size, 0);
    if (!fill || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return nullptr;
    SDL_FillRect(canvas, nullptr, 0);
    int ow = std::max(0, st.outlineWidth);
    if (ow > 0) {
        if (TTF_Font* outline = font(st.fontFile, size, ow)) {
            SDL_Color oc{st.outlineColor.r, st.outlineColor.g, st.outlineColor.b, 255};
            SDL_Surface* o = toArgb(TTF_RenderUTF8_Blended(outline, st.text.c_str(), oc));
            if (o) {
                if (st.outlineColor.a != 255) {
                    // The outline's own opacity scales its coverage.
                    SDL_LockSurface(o);
                    for (int y = 0; y < o->h; ++y) {
                        uint32_t* p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(o->pixels) + y * o->pitch);
                        for (int x = 0; x < o->w; ++x) {
                            uint32_t a = (p[x] >> 24) * st.outlineColor.a / 255;
                            p[x] = (p[x] & 0x00ffffff) | (a << 24);
                        }
                    }
                    SDL_UnlockSurface(o);
                }
                compositeOver(canvas, o, 0, 0);
                SDL_FreeSurface(o);
            }
        }
    }
    // The fill is white: the quad's vertex colour gives the text its colour.
    SDL_Surface* f = toArgb(TTF_RenderUTF8_Blended(fill, st.text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (f) {
        compositeOver(canvas, f, ow, ow);
        SDL_FreeSurface(f);
    } else {
        eng::logError("render", "text cannot be drawn: \"" + st.text + "\": " + TTF_GetError());
    }
    return canvas;
}

SDL_Texture* SdlRenderer::makeTexture(const eng::Texture* tex) {
    SDL_Texture* t = nullptr;
    switch (tex->kind()) {
        case eng::TextureKind::Image:
            if (SDL_Surface* px = tex->loadPixels()) t = SDL_CreateTextureFromSurface(r_, px);
            if (!t) eng::logError("render", "picture cannot be uploaded: " + tex->name());
            break;
        case eng::TextureKind::Text:
            if (SDL_Surface* canvas = renderTextSurface(tex)) {
                t = SDL_CreateTextureFromSurface(r_, canvas);
                SDL_FreeSurface(canvas);
            }
            break;
        case eng::TextureKind::Target:
            if (tex->width() > 0 && tex->height() > 0) {
                t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tex->width(),
                                      tex->height());
                if (t) {
                    // A new canvas starts fully transparent.
                    SDL_Texture* prev = SDL_GetRenderTarget(r_);
                    SDL_SetRenderTarget(r_, t);
                    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
                    SDL_RenderClear(r_);
                    SDL_SetRenderTarget(r_, prev);
                    if (!prev) applyDesignScale();
                } else {
                    eng::logError("render", std::string("off-screen canvas cannot be made: ") + SDL_GetError());
                }
            }
            break;
    }
    if (t) {
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        ++stats_.textureUploads;
    }
    return t;
}

void SdlRenderer::clearTexture(SDL_Texture* t) {
    SDL_Texture* prev = SDL_GetRenderTarget(r_);
    SDL_SetRenderTarget(r_, t);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_RenderClear(r_);
    SDL_SetRenderTarget(r_, prev);
    if (prev)
        SDL_RenderSetScale(r_, 1.f, 1.f);
    else
        applyDesignScale();
}

bool SdlRenderer::createPage(int page, int w, int h) {
    SDL_Texture* t =
        SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, targets_ ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        atlasOn_ = false;  // no pages here: every picture gets its own texture
        eng::logError("render", std::string("no atlas page, pictures are drawn one by one: ") + SDL_GetError());
        return false;
    }
    if (targets_) {
        clearTexture(t);
    } else {
        std::vector<uint32_t> clear(size_t(w) * size_t(h), 0);
        SDL_UpdateTexture(t, nullptr, clear.data(), w * 4);
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    if (size_t(page) >= pages_.size()) pages_.resize(size_t(page) + 1, nullptr);
    pages_[size_t(page)] = t;
    return true;
}

bool SdlRenderer::growPage(int page, int w, int h) {
    if (!targets_) return false;
    SDL_Texture* old = pages_[size_t(page)];
    int ow = 0, oh = 0;
    SDL_QueryTexture(old, nullptr, nullptr, &ow, &oh);
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return false;
    // Quads already gathered still point into the old page.
    flushOpen();
    SDL_Texture* prev = SDL_GetRenderTarget(r_);
    SDL_SetRenderTarget(r_, t);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_RenderClear(r_);
    // Pixel for pixel into the corner of the new page.
    SDL_SetTextureBlendMode(old, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(old, SDL_ScaleModeNearest);
    SDL_Rect dst{0, 0, ow, oh};
    SDL_RenderCopy(r_, old, nullptr, &dst);
    SDL_SetRenderTarget(r_, prev);
    if (prev)
        SDL_RenderSetScale(r_, 1.f, 1.f);
    else
        applyDesignScale();
    SDL_DestroyTexture(old);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    pages_[size_t(page)] = t;
    return true;
}

void SdlRenderer::destroyPage(int page) {
    flushOpen();
    if (size_t(page) < pages_.size() && pages_[size_t(page)]) SDL_DestroyTexture(pages_[size_t(page)]);
    if (size_t(page) < pages_.size()) pages_[size_t(page)] = nullptr;
}

bool SdlRenderer::fillPlace(SDL_Texture* page, const SDL_Rect& dst, const uint32_t* px) {
    if (!targets_) return SDL_UpdateTexture(page, &dst, px, dst.w * 4) == 0;
    // Drawn into the page rather than written into it: writing into a
    // texture that queued drawing still reads makes a GL driver wait for
    // that drawing, while drawing into it just queues behind it.
    SDL_Texture* piece = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, dst.w, dst.h);
    if (!piece) return SDL_UpdateTexture(page, &dst, px, dst.w * 4) == 0;
    SDL_UpdateTexture(piece, nullptr, px, dst.w * 4);
    SDL_SetTextureBlendMode(piece, SDL_BLENDMODE_NONE);
    SDL_Texture* prev = SDL_GetRenderTarget(r_);
    SDL_SetRenderTarget(r_, page);
    SDL_RenderCopy(r_, piece, nullptr, &dst);
    SDL_SetRenderTarget(r_, prev);
    if (prev)
        SDL_RenderSetScale(r_, 1.f, 1.f);
    else
        applyDesignScale();
    SDL_DestroyTexture(piece);
    return true;
}

bool SdlRenderer::packSurface(SDL_Surface* argb, bool text, Entry& e) {
    if (!atlasOn_) return false;
    // One extra pixel round the picture repeats its edge, so that smooth
    // filtering at the edge never picks up a neighbour in the page. Text
    // heights are rounded up so that lines of text share shelves.
    int w = argb->w + 2, h = argb->h + 2;
    int sh = text ? (h + 7) / 8 * 8 : h;
    // Pictures and text share the pages, so that a label between two
    // pictures does not break their batch.
    int limit = pageSize_ / 3;
    if (w > limit || sh > limit) return false;
    eng::AtlasPages::Place place = atlas_.reserve(w, sh);
    if (!place.valid()) return false;
    std::vector<uint32_t> px(size_t(w) * size_t(h), 0);
    SDL_LockSurface(argb);
    for (int yy = 0; yy < h; ++yy) {
        int sy = std::clamp(yy - 1, 0, argb->h - 1);
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + sy * argb->pitch);
        for (int xx = 0; xx < w; ++xx) px[size_t(yy) * size_t(w) + size_t(xx)] = row[std::clamp(xx - 1, 0, argb->w - 1)];
    }
    SDL_UnlockSurface(argb);
    SDL_Rect dst{place.x, place.y, w, h};
    if (!fillPlace(pages_[size_t(place.page)], dst, px.data())) {
        atlas_.release(place);
        return false;
    }
    e.place = place;
    e.w = argb->w;
    e.h = argb->h;
    ++stats_.textureUploads;
    return true;
}

void SdlRenderer::release(Entry& e) {
    if (e.own) {
        flushOpen();
        SDL_DestroyTexture(e.own);
    }
    e.own = nullptr;
    atlas_.release(e.place);
}

SdlRenderer::Binding SdlRenderer::bindingOf(const Entry& e) const {
    Binding b;
    if (e.own) {
        b.tex = e.own;
    } else if (e.place.valid()) {
        // Worked out afresh each time: the page may have grown since.
        float pw = float(atlas_.pageWidth(e.place.page)), ph = float(atlas_.pageHeight(e.place.page));
        b.tex = pages_[size_t(e.place.page)];
        b.inAtlas = true;
        b.u0 = float(e.place.x + 1) / pw;
        b.v0 = float(e.place.y + 1) / ph;
        b.su = float(e.w) / pw;
        b.sv = float(e.h) / ph;
    }
    return b;
}

SdlRenderer::Binding SdlRenderer::bind(const eng::Texture* tex) {
    if (!tex) return {};
    Entry& e = cache_[tex->id()];
    // A canvas keeps its pixels for its whole life; the others follow their content.
    bool stale = e.version != tex->version() && tex->kind() != eng::TextureKind::Target;
    if ((e.own || e.place.valid() || e.failed) && !stale) return bindingOf(e);
    release(e);
    e.text = tex->kind() == eng::TextureKind::Text;
    if (tex->kind() == eng::TextureKind::Image) {
        SDL_Surface* px = tex->loadPixels();
        if (SDL_Surface* argb = px ? SDL_ConvertSurfaceFormat(px, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr) {
            packSurface(argb, false, e);
            SDL_FreeSurface(argb);
        }
    } else if (e.text && atlasOn_) {
        if (SDL_Surface* canvas = renderTextSurface(tex)) {
            if (!packSurface(canvas, true, e)) {
                e.own = SDL_CreateTextureFromSurface(r_, canvas);
                if (e.own) {
                    SDL_SetTextureScaleMode(e.own, SDL_ScaleModeLinear);
                    ++stats_.textureUploads;
                }
            }
            SDL_FreeSurface(canvas);
        }
        e.failed = !e.own && !e.place.valid();
        e.version = tex->version();
        return bindingOf(e);
    }
    if (!e.place.valid()) e.own = makeTexture(tex);
    // The GPU holds the picture now; the file is there to make it again.
    if (tex->kind() == eng::TextureKind::Image) tex->dropPixels();
    e.failed = !e.own && !e.place.valid();
    e.version = tex->version();
    return bindingOf(e);
}

SDL_Point SdlRenderer::pixelSize(const eng::Texture* tex) {
    Binding b = bind(tex);
    if (!b.tex) return {0, 0};
    int w = 0, h = 0;
    SDL_QueryTexture(b.tex, nullptr, nullptr, &w, &h);
    return {int(std::lround(b.su * float(w))), int(std::lround(b.sv * float(h)))};
}

void SdlRenderer::setBlend(SDL_Texture* t, eng::BlendFunc b) {
    SDL_BlendMode mode = blendMode(b);
    int rc = t ? SDL_SetTextureBlendMode(t, mode) : SDL_SetRenderDrawBlendMode(r_, mode);
    if (rc != 0) {
        if (!blendWarned_) {
            eng::logError("render", eng::strFormat("blend function (0x%x, 0x%x) not supported here, drawing with "
                                                   "normal blending",
                                                   b.src, b.dst));
            blendWarned_ = true;
        }
        if (t)
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        else
            SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    }
}

void SdlRenderer::flushOpen() { flush(batchTex_, batchBlend_); }

void SdlRenderer::flush(SDL_Texture* t, eng::BlendFunc b) {
    if (verts_.empty()) return;
    setBlend(t, b);
    SDL_RenderGeometry(r_, t, verts_.data(), int(verts_.size()), indices_.data(), int(indices_.size()));
    ++stats_.geometryCalls;
    verts_.clear();
    indices_.clear();
}

void SdlRenderer::drawList(const std::vector<eng::DrawCmd>& cmds, float flipHeight) {
    SDL_Texture*& batchTex = batchTex_;
    eng::BlendFunc& batchBlend = batchBlend_;
    batchTex = nullptr;
    bool open = false;
    const eng::Texture* lastTex = nullptr;
    Binding b;
    for (const eng::DrawCmd& c : cmds) {
        if (!c.texture) {
            b = Binding{};
            lastTex = nullptr;
        } else if (c.texture != lastTex) {
            b = bind(c.texture);
            lastTex = c.texture;
        }
        SDL_Texture* t = b.tex;
        if (c.texture && !t) continue;  // nothing to show (missing font, empty text)
        if (open && (t != batchTex || !(c.blend == batchBlend))) flush(batchTex, batchBlend);
        batchTex = t;
        batchBlend = c.blend;
        open = true;
        int base = int(verts_.size());
        for (const eng::Vertex& v : c.quad) {
            SDL_Vertex sv;
            sv.position = {v.x, flipHeight - v.y};
            sv.color = {v.color.r, v.color.g, v.color.b, v.color.a};
            sv.tex_coord = {b.u0 + v.u * b.su, b.v0 + v.v * b.sv};
            verts_.push_back(sv);
        }
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        for (int i : idx) indices_.push_back(base + i);
        ++stats_.quads;
    }
    if (open) flush(batchTex, batchBlend);
}

void SdlRenderer::renderFrame(const std::vector<eng::RenderTexture*>& targets, const eng::RenderContext& frame,
                              float fadeAlpha) {
    stats_.geometryCalls = 0;
    stats_.quads = 0;
    // Every new picture and text is uploaded before anything of this frame
    // is drawn: an upload into a page that queued drawing still reads makes
    // the GL driver wait for that drawing, once per upload.
    const eng::Texture* last = nullptr;
    for (const eng::DrawCmd& c : frame.cmds)
        if (c.texture && c.texture != last) bind(last = c.texture);
    bool usedTarget = false;
    for (eng::RenderTexture* rt : targets) {
        if (!rt || rt->pendingOps().empty()) continue;
        SDL_Texture* t = sdlTexture(rt->texture());
        if (!t) continue;
        usedTarget = true;
        SDL_SetRenderTarget(r_, t);
        SDL_RenderSetScale(r_, 1.f, 1.f);
        float h = float(rt->texture()->height());
        for (const eng::TargetOp& op : rt->pendingOps()) {
            if (op.kind == eng::TargetOp::Clear) {
                SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(r_, toByte(op.clearColor.r), toByte(op.clearColor.g), toByte(op.clearColor.b),
                                       toByte(op.clearColor.a));
                SDL_RenderClear(r_);
            } else {
                drawList(op.cmds, h);
            }
        }
    }
    if (usedTarget || SDL_GetRenderTarget(r_)) SDL_SetRenderTarget(r_, nullptr);
    // Setting a target resets the scale: the design area goes back over the window.
    applyDesignScale();

    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    drawList(frame.cmds, design_.height);

    if (fadeAlpha > 0.f) {
        // The scene change fades through black.
        eng::DrawCmd fade;
        uint8_t a = toByte(fadeAlpha);
        eng::Color4B black{0, 0, 0, a};
        fade.quad = {eng::Vertex{0, 0, 0, 1, black}, eng::Vertex{design_.width, 0, 1, 1, black},
                     eng::Vertex{design_.width, design_.height, 1, 0, black},
                     eng::Vertex{0, design_.height, 0, 0, black}};
        fade.blend = eng::BlendFunc::normal();
        drawList({fade}, design_.height);
    }
}

SDL_Surface* SdlRenderer::readPixels() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r_, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        eng::logError("render", std::string("the frame cannot be read back: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool SdlRenderer::savePng(const std::string& path) const {
    SDL_Surface* s = readPixels();
    if (!s) return false;
    // The window has no use for alpha: a screenshot is opaque.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    // Written under another name first, so that nobody sees half a file.
    std::string part = path + ".part";
    bool ok = rgb && IMG_SavePNG(rgb, part.c_str()) == 0 && std::rename(part.c_str(), path.c_str()) == 0;
    if (rgb) SDL_FreeSurface(rgb);
    if (!ok) std::remove(part.c_str());
    if (ok)
        eng::logInfo("screenshot", "frame written to " + path);
    else
        eng::logError("screenshot", "cannot write " + path + ": " + IMG_GetError());
    return ok;
}

}  // namespace sdlrt
