/*
 * Turns engine draw commands into SDL_RenderGeometry batches and supplies the atlas pages and
 * canvases they sample. A frame runs in a fixed order: textures are bound (and so uploaded),
 * canvases are drawn, then the window, then the fade. drawList() gathers vertices and indices in
 * shared members, and flush() sends them. The open batch's texture and blend live in members too,
 * so page work triggered by a bind in mid-list can send the gathered quads first. Code that
 * switches the render target puts back the earlier target and a scale to match: 1 for a texture,
 * the design scale for the window.
 */
#include "platform/sdl/sdl_renderer.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/render_texture.h"

namespace sdlrt {

namespace {

// Engine blend factors become SDL's one by one; a value outside the list counts as one.
SDL_BlendFactor factor(int f) {
    switch (f) {
        case eng::kZero: return SDL_BLENDFACTOR_ZERO;
        case eng::kOne: return SDL_BLENDFACTOR_ONE;
        case eng::kSrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
        case eng::kOneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case eng::kSrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
        case eng::kOneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case eng::kDstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
        case eng::kOneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        case eng::kDstColor: return SDL_BLENDFACTOR_DST_COLOR;
        case eng::kOneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        default: return SDL_BLENDFACTOR_ONE;
    }
}

}  // namespace

// A logical size of 0 by 0 turns off SDL's own letterboxing, which would otherwise compete with
// the scale set by applyDesignScale().
SdlRenderer::SdlRenderer(SDL_Renderer* r, eng::Size design)
    : r_(r), design_(design), targets_(SDL_RenderTargetSupported(r) == SDL_TRUE) {
    SDL_RenderSetLogicalSize(r_, 0, 0);
    applyDesignScale();
}

// The store only lets go of its handles here. The textures belong to the SDL_Renderer, which
// Runtime::shutdown() destroys after this object.
SdlRenderer::~SdlRenderer() { store_.forget(); }

// The smaller of the two limits, so that a square page of this size fits both ways; 0 when SDL
// cannot describe the renderer.
int SdlRenderer::maxTextureSize() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r_, &info) != 0) return 0;
    return std::min(info.max_texture_width, info.max_texture_height);
}

// The two common functions use SDL's built-in modes. Others are composed with separate colour and
// alpha factors, both added; whether the driver accepts such a mode only shows when setBlend()
// applies it.
SDL_BlendMode SdlRenderer::blendMode(eng::BlendFunc b) {
    if (b == eng::BlendFunc::normal()) return SDL_BLENDMODE_BLEND;
    if (b == eng::BlendFunc::additive()) return SDL_BLENDMODE_ADD;
    BlendFactors f = blendFactors(b);
    return SDL_ComposeCustomBlendMode(factor(f.srcColor), factor(f.dstColor), SDL_BLENDOPERATION_ADD,
                                      factor(f.srcAlpha), factor(f.dstAlpha), SDL_BLENDOPERATION_ADD);
}

void SdlRenderer::applyDesignScale() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    // With no output area the scale in force stays, rather than becoming zero.
    if (w <= 0 || h <= 0) return;
    SDL_RenderSetScale(r_, float(w) / design_.width, float(h) / design_.height);
}

// Measured in pixels, which on a high-density display can be more than the window's own units. It
// stays 0 by 0 if SDL gives no answer.
SDL_Point SdlRenderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    return {w, h};
}

// The surface remains the caller's to free. A failed creation gives the handle 0.
GpuTextures::Handle SdlRenderer::makeTexture(SDL_Surface* s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return Handle(t);
}

// Quads gathered but not yet sent are unaffected: they sit in verts_ and go out later, to the
// target restored here.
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

GpuTextures::Handle SdlRenderer::makeTarget(int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        eng::logError("render", std::string("off-screen canvas cannot be made: ") + SDL_GetError());
        return 0;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    clearTexture(t);  // a new canvas starts fully transparent
    return Handle(t);
}

void SdlRenderer::finish() {
    // SDL has no wait of its own: reading one pixel back waits for the drawing.
    uint32_t px = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r_, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
}

// A page starts fully transparent either way: cleared by drawing where render targets work,
// otherwise filled from a zeroed buffer. Rows are four bytes a pixel, so a page 1024 wide has a
// pitch of 4096.
GpuTextures::Handle SdlRenderer::makePage(int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888,
                                       targets_ ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return 0;
    if (targets_) {
        clearTexture(t);
    } else {
        std::vector<uint32_t> clear(size_t(w) * size_t(h), 0);
        SDL_UpdateTexture(t, nullptr, clear.data(), w * 4);
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return Handle(t);
}

// The old contents keep their place at the top left, so pixel positions stay valid while texture
// coordinates must be worked out again for the new size. On success the old page is destroyed and
// only the returned handle may be used; on 0 the old page is still there.
GpuTextures::Handle SdlRenderer::growPage(Handle page, int oldW, int oldH, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return 0;
    clearTexture(t);
    if (!copy(page, 0, 0, Handle(t), 0, 0, oldW, oldH)) {
        SDL_DestroyTexture(t);
        return 0;
    }
    SDL_DestroyTexture(toSdl(page));
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return Handle(t);
}

bool SdlRenderer::copy(Handle from, int fx, int fy, Handle to, int tx, int ty, int w, int h) {
    if (!targets_) return false;
    SDL_Texture* source = toSdl(from);
    // Quads already gathered may still point into either page.
    flushOpen();
    // The target changes only after the flush above, because the gathered quads were meant for the
    // one in use until now.
    SDL_Texture* prev = SDL_GetRenderTarget(r_);
    SDL_SetRenderTarget(r_, toSdl(to));
    // Pixel for pixel: no blending, no filtering.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
    SDL_Rect src{fx, fy, w, h}, dst{tx, ty, w, h};
    bool ok = SDL_RenderCopy(r_, source, &src, &dst) == 0;
    // Filtering goes back to linear for normal drawing. The blend mode needs no such step, since
    // flush() sets it before each batch.
    SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
    SDL_SetRenderTarget(r_, prev);
    if (prev)
        SDL_RenderSetScale(r_, 1.f, 1.f);
    else
        applyDesignScale();
    return ok;
}

// `pixels` holds w by h ARGB8888 pixels with no padding between rows.
bool SdlRenderer::upload(Handle page, int x, int y, int w, int h, const void* pixels) {
    SDL_Texture* t = toSdl(page);
    SDL_Rect dst{x, y, w, h};
    if (!targets_) return SDL_UpdateTexture(t, &dst, pixels, w * 4) == 0;
    // Drawn into the page rather than written into it: writing into a
    // texture that queued drawing still reads makes a GL driver wait for
    // that drawing, while drawing into it just queues behind it.
    SDL_Texture* piece = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    // Without a temporary texture the pixels are written straight into the page, which may be
    // slower but gives the same picture.
    if (!piece) return SDL_UpdateTexture(t, &dst, pixels, w * 4) == 0;
    SDL_UpdateTexture(piece, nullptr, pixels, w * 4);
    SDL_SetTextureBlendMode(piece, SDL_BLENDMODE_NONE);
    SDL_Texture* prev = SDL_GetRenderTarget(r_);
    SDL_SetRenderTarget(r_, t);
    SDL_RenderCopy(r_, piece, nullptr, &dst);
    SDL_SetRenderTarget(r_, prev);
    if (prev)
        SDL_RenderSetScale(r_, 1.f, 1.f);
    else
        applyDesignScale();
    SDL_DestroyTexture(piece);
    return true;
}

// Gathered quads may still sample this texture, so they are drawn before it goes.
void SdlRenderer::destroy(Handle t) {
    flushOpen();
    SDL_DestroyTexture(toSdl(t));
}

// A null texture means untextured geometry, which takes its blending from the renderer's draw mode
// instead. A refused mode falls back to normal blending every time, but is logged only once per
// renderer, whichever function was refused.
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

// With nothing gathered this returns early and counts no draw call, so an extra flush costs
// nothing. Clearing both arrays lets the next batch number its vertices from 0 again.
void SdlRenderer::flush(SDL_Texture* t, eng::BlendFunc b) {
    if (verts_.empty()) return;
    setBlend(t, b);
    SDL_RenderGeometry(r_, t, verts_.data(), int(verts_.size()), indices_.data(), int(indices_.size()));
    ++stats_.drawCalls;
    verts_.clear();
    indices_.clear();
}

void SdlRenderer::drawList(const std::vector<eng::DrawCmd>& cmds, float flipHeight) {
    // These are references to the members, not copies: flushOpen() must see the batch as it stands
    // when store_.bind() below leads to copy() or destroy().
    SDL_Texture*& batchTex = batchTex_;
    eng::BlendFunc& batchBlend = batchBlend_;
    batchTex = nullptr;
    bool open = false;
    const eng::Texture* lastTex = nullptr;
    bool known = false;
    TextureStore::Binding b;
    for (const eng::DrawCmd& c : cmds) {
        // A run of commands with the same engine texture is bound once and reuses the result in
        // `b`.
        if (!known || c.texture != lastTex) {
            // Solid colour quads sample the white texel of an atlas page
            // (untextured while there is none).
            b = c.texture ? store_.bind(c.texture) : store_.solid(Handle(batchTex));
            lastTex = c.texture;
            known = true;
        }
        SDL_Texture* t = toSdl(b.tex);
        if (c.texture && !t) continue;  // nothing to show (missing font, empty text)
        // The SDL texture is compared, not the engine's, so different pictures on one atlas page
        // still share a batch. The flush comes before the batch's texture and blend are
        // overwritten.
        if (open && (t != batchTex || !(c.blend == batchBlend))) flush(batchTex, batchBlend);
        batchTex = t;
        batchBlend = c.blend;
        open = true;
        int base = int(verts_.size());
        for (const eng::Vertex& v : c.quad) {
            SDL_Vertex sv;
            // Flipping y: in a space 640 high, a vertex at y 600 lands at 40 from the top.
            sv.position = {v.x, flipHeight - v.y};
            sv.color = {v.color.r, v.color.g, v.color.b, v.color.a};
            // Coordinates within the picture become coordinates within its page: with u0 0.25 and
            // su 0.5, u 1 gives 0.75.
            sv.tex_coord = {b.u0 + v.u * b.su, b.v0 + v.v * b.sv};
            verts_.push_back(sv);
        }
        // Two triangles share the diagonal from corner 0 to corner 2. For the second quad of a
        // batch `base` is 4, giving 4, 5, 6 and 4, 6, 7.
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        for (int i : idx) indices_.push_back(base + i);
        ++stats_.quads;
    }
    // Batches are sent when the texture or blend changes, so the last one is still waiting here.
    if (open) flush(batchTex, batchBlend);
}

void SdlRenderer::drawFrame(const std::vector<eng::RenderTexture*>& targets, const eng::RenderContext& frame,
                            float fadeAlpha) {
    // The counts cover the whole frame, including canvas drawing and the fade.
    stats_.drawCalls = 0;
    stats_.quads = 0;
    // Every new picture and text is uploaded before anything of this frame
    // is drawn: an upload into a page that queued drawing still reads makes
    // the GL driver wait for that drawing, once per upload.
    const eng::Texture* last = nullptr;
    for (const eng::DrawCmd& c : frame.cmds)
        if (c.texture && c.texture != last) store_.bind(last = c.texture);
    bool usedTarget = false;
    for (eng::RenderTexture* rt : targets) {
        // A canvas with no recorded operations is not touched and keeps its picture.
        if (!rt || canvasOps(rt).empty()) continue;
        SDL_Texture* t = sdlTexture(rt->texture());
        if (!t) continue;
        usedTarget = true;
        SDL_SetRenderTarget(r_, t);
        // Canvas commands are in the canvas's own pixels, so nothing is stretched, and y flips
        // about its height rather than the design's.
        SDL_RenderSetScale(r_, 1.f, 1.f);
        float h = float(rt->texture()->height());
        // Clears and draws run in recorded order: a clear wipes what came before it, not what
        // follows.
        for (const eng::TargetOp& op : canvasOps(rt)) {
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
    // The second test also catches a target left set by other code before this frame.
    if (usedTarget || SDL_GetRenderTarget(r_)) SDL_SetRenderTarget(r_, nullptr);
    // Setting a target resets the scale: the design area goes back over the window.
    applyDesignScale();

    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, clearColor_.r, clearColor_.g, clearColor_.b, 255);
    SDL_RenderClear(r_);
    drawList(frame.cmds, design_.height);

    // The fade goes last so that it covers the whole picture; at 0 no quad is drawn.
    if (fadeAlpha > 0.f) {
        drawList({fadeQuad(design_, fadeAlpha)}, design_.height);
    }
}

// Reads the current target, which is the window after drawFrame(), and must run before present().
// The caller owns the surface; null means an empty output, no surface or a failed read.
SDL_Surface* SdlRenderer::readPixels() {
    SDL_Point size = outputSize();
    if (size.x <= 0 || size.y <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        eng::logError("render", std::string("the frame cannot be read back: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

SDL_Surface* SdlRenderer::readCanvas(const eng::Texture* target) {
    SDL_Texture* t = sdlTexture(target);
    if (!t) return nullptr;
    int w = target->width(), h = target->height();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // SDL reads only from the current target, so the canvas becomes it for the length of the read.
    SDL_Texture* prev = SDL_GetRenderTarget(r_);
    SDL_SetRenderTarget(r_, t);
    SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    SDL_SetRenderTarget(r_, prev);
    applyDesignScale();
    return s;
}

}  // namespace sdlrt
