#include "engine/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <map>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "engine/assets.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/png_check.h"

namespace eng {

namespace {
uint64_t g_textureId = 0;
}

Texture::Texture(TextureKind kind, std::string name, int w, int h)
    : kind_(kind), name_(std::move(name)), w_(w), h_(h), id_(++g_textureId) {}

Texture::~Texture() {
    releaseSurface();
    if (Renderer* r = Director::get().renderer()) r->textureDestroyed(id_);
}

void Texture::setSurface(SDL_Surface* s) {
    releaseSurface();
    surface_ = s;
    ++version_;
}

void Texture::releaseSurface() {
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

namespace {
// The bytes of a picture file, checked whole (a decoder given a PNG cut
// short inside a chunk may never return), or nothing with what is wrong.
std::optional<std::string> wholePicture(const std::string& file, std::string& why) {
    std::optional<std::string> bytes = assets::readFile(file);
    if (!bytes) {
        why = "picture not found";
        return std::nullopt;
    }
    std::string wrong;
    if (!pngIsWhole(*bytes, wrong)) {
        why = "picture cannot be decoded: " + wrong;
        return std::nullopt;
    }
    return bytes;
}

// The pixels of a picture file, checked whole before they are decoded, or
// nullptr with what is wrong.
SDL_Surface* decodePicture(const std::string& file, std::string& why) {
    std::optional<std::string> bytes = wholePicture(file, why);
    if (!bytes) return nullptr;
    SDL_ClearError();  // the reason, if any, is the decoder's own
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1);
    if (!s) why = std::string("picture cannot be decoded: ") + IMG_GetError();
    return s;
}

// Whether `holds` is true of every pixel of `s`, read as a `Pixel` each
// (uint8_t for a palette's indices, uint32_t for 32-bit pixels).
template <class Pixel, class Holds>
bool everyPixel(SDL_Surface* s, Holds holds) {
    SDL_LockSurface(s);
    bool all = true;
    for (int y = 0; y < s->h && all; ++y) {
        const Pixel* row = reinterpret_cast<const Pixel*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (!holds(row[x])) {
                all = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return all;
}

// Whether every pixel is opaque: no colour key, no see-through palette
// entry, no alpha below full in the pixels.
bool fullyOpaque(SDL_Surface* s) {
    if (SDL_HasColorKey(s)) return false;
    const SDL_PixelFormat* f = s->format;
    if (f->palette) {
        for (int i = 0; i < f->palette->ncolors; ++i)
            if (f->palette->colors[i].a != 255) return false;
        return true;
    }
    if (f->Amask == 0) return true;
    if (f->BytesPerPixel != 4) return false;
    return everyPixel<uint32_t>(s, [a = f->Amask](uint32_t p) { return (p & a) == a; });
}

// Whether no pixel can be seen: each one fully transparent or the colour
// key. Pixels in a format not looked into here count as seen.
bool fullyClear(SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    Uint32 key = 0;
    bool keyed = SDL_GetColorKey(s, &key) == 0;
    if (f->BitsPerPixel == 8 && f->palette) {
        bool seen[256] = {};
        for (int i = 0; i < f->palette->ncolors && i < 256; ++i)
            seen[i] = f->palette->colors[i].a != 0 && !(keyed && Uint32(i) == key);
        for (int i = f->palette->ncolors; i < 256; ++i) seen[i] = true;
        return everyPixel<uint8_t>(s, [&seen](uint8_t p) { return !seen[p]; });
    }
    if (f->BytesPerPixel != 4 || (f->Amask == 0 && !keyed)) return false;
    return everyPixel<uint32_t>(
        s, [keyed, key, a = f->Amask](uint32_t p) { return (keyed && p == key) || (a != 0 && (p & a) == 0); });
}

// What a missing or broken picture shows: a grey square with a darker
// border, big enough to be seen and to be tapped.
SDL_Surface* standIn() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kStandInSize, kStandInSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 90, 90, 90, 255));
    SDL_Rect inner{6, 6, kStandInSize - 12, kStandInSize - 12};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 190, 190, 190, 255));
    return s;
}
}  // namespace

SDL_Surface* Texture::loadPixels() const {
    if (surface_ || source_.empty()) return surface_;
    std::string why;
    surface_ = decodePicture(source_, why);
    if (!surface_) {
        // The file went bad after it was first read: the stand-in shows.
        assets::reportMissing(name_, why);
        surface_ = standIn();
    }
    // Now known for sure from the pixels (the file's chunks may not have said).
    if (surface_) {
        opaque_ = fullyOpaque(surface_);
        bool wasClear = clear_;
        clear_ = fullyClear(surface_);
        // Still nodes may have kept a quad of it, drawn before it was known.
        if (clear_ && !wasClear) Director::get().keptQuadsStale();
    }
    return surface_;
}

void Texture::dropPixels() const {
    if (source_.empty() || !surface_) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

void Texture::setText(const TextStyle& style, int w, int h) {
    style_ = style;
    w_ = w;
    h_ = h;
    ++version_;
}

Texture* TextureCache::image(const std::string& file) {
    if (file.empty()) return nullptr;
    auto it = images_.find(file);
    if (it != images_.end()) return it->second.get();
    // A picture that is missing or broken is said once, in one line naming
    // the file, and a stand-in takes its place so that a button still shows
    // and answers. A whole picture is not decoded yet: its size (and
    // whether it is opaque, where its chunks can say) comes from its
    // chunks, and its pixels are decoded when it is first drawn, so a
    // picture that is made and not yet shown (a completion popup, a
    // button's other state) costs neither the time nor the memory.
    std::string why;
    std::unique_ptr<Texture> tex;
    if (std::optional<std::string> bytes = wholePicture(file, why)) {
        PngHeader header = pngHeader(*bytes);
        tex = std::make_unique<Texture>(TextureKind::Image, file, int(header.width), int(header.height));
        tex->setSourceFile(file);
        tex->setOpaque(header.surelyOpaque);
    } else {
        failed_[file] = true;
        assets::reportMissing(file, why);
        SDL_Surface* s = standIn();
        if (!s) return nullptr;
        // A stand-in has no file to be decoded from again: it keeps its pixels.
        tex = std::make_unique<Texture>(TextureKind::Image, file, s->w, s->h);
        tex->setOpaque(fullyOpaque(s));
        if (keepPixels_) {
            tex->setSurface(s);
        } else {
            SDL_FreeSurface(s);
        }
    }
    Texture* raw = tex.get();
    images_[file] = std::move(tex);
    return raw;
}

void TextureCache::releaseAllBut(const std::vector<const Texture*>& inUse) {
    std::unordered_set<const Texture*> keep(inUse.begin(), inUse.end());
    Renderer* r = Director::get().renderer();
    for (auto& [name, tex] : images_) {
        if (keep.count(tex.get())) continue;
        if (r) r->textureDestroyed(tex->id());
        tex->dropPixels();
    }
}

void TextureCache::forgetFailures() {
    // Their stand-ins go too, so the pictures are looked for again.
    for (auto& [file, f] : failed_) images_.erase(file);
    failed_.clear();
}

void TextureCache::clear() {
    images_.clear();
    failed_.clear();
}

namespace {
struct FontKey {
    std::string file;
    int size;
    bool operator<(const FontKey& o) const { return std::tie(file, size) < std::tie(o.file, o.size); }
};
// Fonts by file and size, one open copy each for measuring and drawing
// alike, open until TextMetrics::clear() or the end of the process,
// whichever comes first (the desktop runtime clears them before it shuts
// the font library down).
struct FontCache {
    std::map<FontKey, TTF_Font*> open;
    ~FontCache() { closeAll(); }
    void closeAll() {
        for (auto& [k, f] : open)
            if (f) TTF_CloseFont(f);
        open.clear();
    }
};
FontCache& fontCache() {
    static FontCache c;
    return c;
}
std::map<FontKey, TTF_Font*>& fonts() { return fontCache().open; }

int g_fontsOpened = 0;
}  // namespace

int fontsOpened() { return g_fontsOpened; }

TTF_Font* openFont(const std::string& file, int size) {
    ++g_fontsOpened;
    SDL_RWops* rw = assets::open(file);
    if (!rw) {
        SDL_SetError("%s is not among the assets", file.c_str());
        return nullptr;
    }
    // The font keeps reading its file while glyphs are drawn, and closes it.
    SDL_ClearError();
    return TTF_OpenFontRW(rw, 1, size);
}

namespace {
// What labels of the game show: digits and letters. A font that opens and
// has not the shapes of all of them (a file cut short keeps its tables of
// contents and loses the shapes) would draw every label as nothing.
const char kGameCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Why the open font cannot draw the game's text, or "".
std::string cannotDraw(TTF_Font* f) {
    std::string lacking;
    for (const char* c = kGameCharacters; *c; ++c) {
        int minX, maxX, minY, maxY, advance;
        // A shape the font has lost measures as a blank, with no extent.
        if (TTF_GlyphMetrics32(f, Uint32(*c), &minX, &maxX, &minY, &maxY, &advance) != 0 || advance <= 0 ||
            maxX <= minX || maxY <= minY)
            lacking += *c;
    }
    if (lacking.empty()) return "";
    return "font cannot draw " + std::to_string(lacking.size()) + " of the game's " +
           std::to_string(sizeof kGameCharacters - 1) + " letters and digits (" + lacking.substr(0, 10) +
           (lacking.size() > 10 ? "..." : "") + ")";
}
}  // namespace

namespace {
// Each font file is judged once, at the first size it is asked for: one that
// cannot be opened or cannot draw the game's text is missing at every size
// (by file: "" when it draws).
std::map<std::string, std::string>& verdicts() {
    static std::map<std::string, std::string> v;
    static unsigned judgedFor = 0;
    if (judgedFor != assets::generation()) {
        v.clear();
        judgedFor = assets::generation();
    }
    return v;
}
}  // namespace

TTF_Font* TextMetrics::font(const std::string& file, int size) {
    if (file.empty()) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    auto verdict = verdicts().find(file);
    if (verdict != verdicts().end() && !verdict->second.empty()) {
        SDL_SetError("%s", verdict->second.c_str());
        return nullptr;
    }
    TTF_Font*& f = fonts()[FontKey{file, size}];
    if (f) return f;
    f = openFont(file, size);
    if (verdict != verdicts().end()) return f;
    std::string why = f                      ? cannotDraw(f)
                      : assets::exists(file) ? "font cannot be opened: " + std::string(TTF_GetError())
                                             : "file not found";
    verdicts()[file] = why;
    if (f && !why.empty()) {
        TTF_CloseFont(f);
        f = nullptr;
    }
    if (!f) {
        assets::reportMissing(file, why);
        SDL_SetError("%s", why.c_str());
    }
    return f;
}

Size TextMetrics::measure(const std::string& fontFile, float size, const std::string& text, int outlineWidth) {
    TTF_Font* f = font(fontFile, int(size + 0.5f));
    if (!f) return {};
    int w = 0, h = 0;
    if (text.empty()) {
        h = TTF_FontHeight(f);
    } else if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) {
        return {};
    }
    return {float(w + 2 * outlineWidth), float(h + 2 * outlineWidth)};
}

std::string TextMetrics::lackingCharacters(const std::string& file, int size, const std::string& text) {
    TTF_Font* f = font(file, size);
    if (!f) return "";
    std::string lacking;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (i + len > text.size()) len = 1;
        Uint32 code = len == 1 ? lead : Uint32(lead & (0x7F >> len));
        for (size_t k = 1; k < len; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (!TTF_GlyphIsProvided32(f, code)) lacking += text.substr(i, len);
        i += len;
    }
    return lacking;
}

void TextMetrics::clear() { fontCache().closeAll(); }

}  // namespace eng
