#include "platform/sdl/text_raster.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/assets.h"
#include "engine/log.h"

namespace sdlrt {

namespace {

// Straight-alpha "over" of src onto dst (both ARGB8888, src placed at
// (ox, oy) inside dst).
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

TTF_Font* TextRaster::font(const std::string& file, int size) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        eng::logError("render", std::string("the text library cannot start: ") + TTF_GetError());
        return nullptr;
    }
    TTF_Font* f = eng::TextMetrics::font(file, size);
    if (!f) eng::assets::reportMissing(file, std::string("font cannot be opened: ") + TTF_GetError());
    return f;
}

SDL_Surface* TextRaster::render(const eng::Texture* tex) {
    const eng::TextStyle& st = tex->textStyle();
    int w = tex->width(), h = tex->height();
    if (st.text.empty() || st.fontFile.empty()) return nullptr;
    // The size must round the same way as the engine's measurement. A font
    // file that cannot be opened measures as nothing: opening it here
    // names the file in the log.
    int size = int(st.fontSize + 0.5f);
    TTF_Font* fill = font(st.fontFile, size);
    if (!fill || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return nullptr;
    SDL_FillRect(canvas, nullptr, 0);
    int ow = std::max(0, st.outlineWidth);
    if (ow > 0) {
        // The outline is drawn with the shared font, its outline set
        // only for this one drawing.
        SDL_Color oc{st.outlineColor.r, st.outlineColor.g, st.outlineColor.b, 255};
        TTF_SetFontOutline(fill, ow);
        SDL_Surface* o = toArgb(TTF_RenderUTF8_Blended(fill, st.text.c_str(), oc));
        TTF_SetFontOutline(fill, 0);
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
    // The fill is white: the quad's vertex colour gives the text its colour.
    SDL_ClearError();  // a reason below is the text library's own
    SDL_Surface* f = toArgb(TTF_RenderUTF8_Blended(fill, st.text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (f) {
        compositeOver(canvas, f, ow, ow);
        SDL_FreeSurface(f);
    } else {
        eng::logError("render", "text cannot be drawn: \"" + st.text + "\": " + TTF_GetError());
    }
    return canvas;
}

}  // namespace sdlrt
