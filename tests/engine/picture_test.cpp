// Broken pictures: cut short inside a chunk (which once hung the decoder for
// good), a chunk failing its CRC, a header claiming more pixels than the
// file holds, a picture larger than any the game could hold, no IEND, no PNG
// at all, or no file. Each is
// said once in one log line naming the file, and a stand-in of a sensible
// size takes its place, so a button showing it still answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include <unistd.h>

#include <SDL_image.h>
#include <SDL_stdinc.h>

#include "engine/assets.h"
#include "engine/button.h"
#include "engine/png_check.h"
#include "engine/sprite.h"
#include "tests/engine/fixture.h"

using namespace eng;

namespace {

std::string realPicture() { return *assets::readFile("Back_BTN.png"); }

// A real picture of the given size, encoded here.
std::string realPicture(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0xff336699);
    std::string out(size_t(w) * size_t(h) * 4 + 4096, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    IMG_SavePNG_RW(s, rw, 0);
    out.resize(size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

// The picture with its header's size changed and the header's CRC made
// right, so that only the size is wrong.
std::string claimingSize(std::string png, uint32_t w, uint32_t h) {
    for (int i = 0; i < 4; ++i) {
        png[16 + size_t(i)] = char(w >> (24 - 8 * i));
        png[20 + size_t(i)] = char(h >> (24 - 8 * i));
    }
    uint32_t crc = SDL_crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) png[29 + size_t(i)] = char(crc >> (24 - 8 * i));
    return png;
}

// A palette picture cut short halfway into its tRNS chunk: the decoder, given
// this, warns of a CRC error for ever and never returns. (The first of the
// game's pictures that has one: which are stored with a palette is up to
// the recompressor.)
std::string cutInsideTransparency() {
    for (const std::string& entry : assets::listed()) {
        if (entry.size() < 4 || entry.compare(entry.size() - 4, 4, ".png") != 0) continue;
        std::optional<std::string> png = assets::readFile(entry.substr(entry.rfind('/') + 1));
        size_t at = png ? png->find("tRNS") : std::string::npos;
        if (at != std::string::npos) return png->substr(0, at + 4 + 2);
    }
    ADD_FAILURE() << "no picture of the game has a tRNS chunk";
    return "";
}

class BrokenPictureTest : public EngineTest {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pw_pictures_" + std::to_string(::getpid()));
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
        return (dir / name).string();
    }
    int logLinesNaming(const std::string& file) {
        int n = 0;
        for (auto& r : rt.records())
            if (r.kind == "log" && r.text.find(file) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(BrokenPictureTest, EachIsSaidOnceAndGetsAStandInThatAButtonCanShow) {
    std::string png = realPicture();
    // A header claiming 131072 x 262146 pixels, or 4000 x 4000 (within the
    // largest size, far more than the real pixels behind it), its CRC made
    // right.
    std::string huge = claimingSize(png, 131072, 262146), liar = claimingSize(png, 4000, 4000);
    std::string badCrc = png;
    badCrc[60] = char(badCrc[60] ^ 0x55);  // inside the first chunk after IHDR
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file at all
        const char* why;
    };
    const Case cases[] = {
        {"cut_inside_a_chunk.png", png.substr(0, png.size() / 2), "cut short inside chunk"},
        {"cut_inside_trns.png", cutInsideTransparency(), "cut short"},
        {"bad_crc.png", badCrc, "fails its CRC"},
        {"huge.png", huge, "its size 131072 x 262146 is not from 1 to 4096"},
        {"header_larger_than_pixels.png", liar, "its header claims 4000 x 4000 pixels, more than its"},
        {"real_but_too_wide.png", realPicture(4097, 2), "its size 4097 x 2 is not from 1 to 4096"},
        {"no_end.png", png.substr(0, png.size() - 12), "no IEND chunk"},
        {"not_a_png.png", "this is not a picture\n", "picture cannot be decoded"},
        {"no_such_file.png", "", "picture not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.bytes.empty() ? (dir / c.name).string() : write(c.name, c.bytes);
        Sprite* s = Sprite::create(path);
        EXPECT_EQ(s->getContentSize(), Size(kStandInSize, kStandInSize));
        Sprite::create(path);  // asked for again: nothing more is said
        EXPECT_EQ(logLinesNaming(c.name), 1);
        bool recorded = false;
        for (auto& r : rt.records())
            if (r.kind == "missing" && r.file == path && r.name.find(c.why) != std::string::npos) recorded = true;
        EXPECT_TRUE(recorded) << "no missing record saying \"" << c.why << "\"";

        Button* b = Button::create(path, path);
        b->setPosition(300, 300);
        layer->addChild(b);
        int clicks = 0;
        b->addClickEventListener([&clicks](Button*) { ++clicks; });
        rt.tap({300, 300});
        EXPECT_EQ(clicks, 1) << "a button showing a stand-in still answers";
        b->removeFromParent();
    }
}

TEST(PngCheck, EveryPictureOfTheGameIsWhole) {
    int pictures = 0;
    for (const std::string& entry : assets::listed()) {
        if (entry.size() < 4 || entry.compare(entry.size() - 4, 4, ".png") != 0) continue;
        std::string why;
        EXPECT_TRUE(pngIsWhole(*assets::readFile(entry.substr(entry.rfind('/') + 1)), why)) << entry << ": " << why;
        ++pictures;
    }
    EXPECT_GT(pictures, 100);
}

// A picture's size and opacity are taken from its chunks before its pixels
// are decoded: the size must be the decoded one, and a picture called
// opaque must be opaque in every pixel (what covers the screen hides what
// is behind it). One that cannot be told from the chunks is found opaque
// once decoded. A picture found to have nothing to see (it makes no quads)
// has no pixel that is not fully transparent: the frames that end the
// bubbles' bursts.
TEST(PngCheck, WhatTheChunksSayOfEveryPictureIsWhatItsPixelsShow) {
    int opaque = 0, clear = 0;
    for (const std::string& entry : assets::listed()) {
        if (entry.size() < 4 || entry.compare(entry.size() - 4, 4, ".png") != 0) continue;
        SCOPED_TRACE(entry);
        std::string bytes = *assets::readFile(entry.substr(entry.rfind('/') + 1));
        PngHeader header = pngHeader(bytes);
        SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        ASSERT_NE(s, nullptr) << IMG_GetError();
        EXPECT_EQ(int(header.width), s->w);
        EXPECT_EQ(int(header.height), s->h);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(rgba, nullptr);
        bool seen = false;
        for (int y = 0; y < rgba->h && !seen; ++y)
            for (int x = 0; x < rgba->w && !seen; ++x)
                seen = static_cast<const uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3] != 0;
        SDL_FreeSurface(rgba);
        Texture t(TextureKind::Image, "picture", s->w, s->h);
        t.setSourceFile(entry.substr(entry.rfind('/') + 1));
        SDL_FreeSurface(s);
        ASSERT_NE(t.loadPixels(), nullptr);
        if (header.surelyOpaque) {
            EXPECT_TRUE(t.isOpaque()) << "called opaque, but some pixel is see-through";
        }
        EXPECT_EQ(t.isClear(), !seen);
        opaque += t.isOpaque();
        clear += t.isClear();
    }
    EXPECT_GT(opaque, 20) << "the backgrounds are opaque";
    EXPECT_GE(clear, 8) << "each burst design ends on an empty frame";
}

}  // namespace
