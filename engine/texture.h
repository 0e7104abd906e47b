// Textures: decoded pictures shared by name, label text rendered by the
// backend, and off-screen render targets. The engine keeps the description;
// the renderer of the platform makes and caches the GPU side, keyed by id().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): the library's own name

namespace eng {

// Blend factors, with the usual GL enum values so that particle files can
// name them as numbers.
enum BlendFactor : int {
    kZero = 0,
    kOne = 1,
    kSrcColor = 0x0300,
    kOneMinusSrcColor = 0x0301,
    kSrcAlpha = 0x0302,
    kOneMinusSrcAlpha = 0x0303,
    kDstAlpha = 0x0304,
    kOneMinusDstAlpha = 0x0305,
    kDstColor = 0x0306,
    kOneMinusDstColor = 0x0307,
};

struct BlendFunc {
    int src = kSrcAlpha;
    int dst = kOneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc& o) const = default;
    static constexpr BlendFunc normal() { return {kSrcAlpha, kOneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {kSrcAlpha, kOne}; }
    static constexpr BlendFunc premultiplied() { return {kOne, kOneMinusSrcAlpha}; }
};

enum class TextureKind { Image, Text, Target };

// How a label's text is to be rendered.
struct TextStyle {
    std::string text;
    std::string fontFile;  // the font's asset name; empty when the font is missing
    float fontSize = 12.f;
    Color3B color;
    bool shadow = false;
    Color4B shadowColor{0, 0, 0, 255};
    Vec2 shadowOffset;
    int outlineWidth = 0;
    Color4B outlineColor{0, 0, 0, 255};
    bool operator==(const TextStyle& o) const = default;
};

class Texture {
public:
    Texture(TextureKind kind, std::string name, int w, int h);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    TextureKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    int width() const { return w_; }
    int height() const { return h_; }
    Size size() const { return {float(w_), float(h_)}; }
    uint64_t id() const { return id_; }
    // Bumped whenever the content changes, so the renderer re-uploads it.
    uint64_t version() const { return version_; }

    // Decoded pixels of an image, kept only when a renderer wants them.
    SDL_Surface* surface() const { return surface_; }
    void setSurface(SDL_Surface* s);
    void releaseSurface();
    // The asset a picture was decoded from (opened through eng::assets):
    // its pixels can be decoded again whenever a renderer needs them (after
    // they were dropped, or after the graphics device lost its copy).
    void setSourceFile(const std::string& name) { source_ = name; }
    const std::string& sourceFile() const { return source_; }
    // The pixels, decoded again from the source file if they were dropped
    // (nullptr when there are none and the file cannot be decoded).
    SDL_Surface* loadPixels() const;
    // Lets go of the pixels once the renderer holds its own copy; only a
    // picture with a source file does, the others have no way back.
    void dropPixels() const;

    // Every pixel of the picture is fully opaque: known from the file's
    // chunks where they can say, and for sure once it is decoded.
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool o) { opaque_ = o; }
    // No pixel of the picture can be seen, each one fully transparent (the
    // frame a burst's animation ends on): found once a picture from a file
    // is decoded, and remembered when its pixels go. Text, canvases and
    // pixels given as they are count as seen.
    bool isClear() const { return clear_; }

    const TextStyle& textStyle() const { return style_; }
    void setText(const TextStyle& style, int w, int h);

private:
    TextureKind kind_;
    std::string name_;
    int w_, h_;
    uint64_t id_;
    uint64_t version_ = 1;
    // A cache of the source file's contents, hence mutable.
    mutable SDL_Surface* surface_ = nullptr;
    std::string source_;
    mutable bool opaque_ = false;  // made exact when the pixels are decoded
    mutable bool clear_ = false;
    TextStyle style_;
};

// The side of the square that stands in for a missing or broken picture.
constexpr int kStandInSize = 128;

// Pictures by bare file name, checked and sized once and shared for the
// whole process; their pixels are decoded when a renderer first draws them.
class TextureCache {
public:
    // A picture that is missing or cannot be decoded is logged (once per
    // name) and recorded as a missing asset, and gets a stand-in of
    // kStandInSize square; nullptr only for an empty name.
    Texture* image(const std::string& file);
    void clear();
    // Asks again for pictures that failed before (a new runtime, a new
    // asset folder), so each run reports its own missing names.
    void forgetFailures();
    // When false (the headless runtime), a stand-in for a broken picture
    // keeps only its size, not its pixels.
    void setKeepPixels(bool keep) { keepPixels_ = keep; }
    // After a scene change: every picture that none of `inUse` is lets go
    // of its pixels and of the renderer's copy. The picture itself (its
    // name and size) stays, and is decoded from its file again when it is
    // next drawn.
    void releaseAllBut(const std::vector<const Texture*>& inUse);
    size_t pictureCount() const { return images_.size(); }

private:
    std::unordered_map<std::string, std::unique_ptr<Texture>> images_;
    std::unordered_map<std::string, bool> failed_;
    bool keepPixels_ = true;
};

// The font asset `file` at `size` points, read through the assets' opener;
// nullptr (with SDL's error set) when it cannot be opened.
TTF_Font* openFont(const std::string& file, int size);
// How many times openFont has opened a font file in this process.
int fontsOpened();

// Measures text with the real font file.
struct TextMetrics {
    static Size measure(const std::string& fontFile, float size, const std::string& text, int outlineWidth);
    // The one open font for `file` at `size` points, opened on first use
    // and shared by whoever measures or draws text; nullptr (with the text
    // library's error set) when it cannot be opened. Its outline is left at
    // zero: whoever draws an outline sets it and sets it back.
    // A font that is missing, cannot be opened or cannot draw the game's
    // letters and digits is said once (and recorded as missing).
    static TTF_Font* font(const std::string& file, int size);
    // The characters of UTF-8 `text` that the font has no shape for, in
    // order ("" when it draws them all, or when it cannot be opened at all:
    // that is said on its own).
    static std::string lackingCharacters(const std::string& file, int size, const std::string& text);
    // Closes every open font (before the text library shuts down; the
    // fonts still open at the end of the process are closed then).
    static void clear();
};

}  // namespace eng
