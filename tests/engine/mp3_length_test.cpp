// The length of an MP3 file, read from its frames without decoding them.
// (The desktop tests hold it against the decoder's own count of samples.)
#include <gtest/gtest.h>

#include <string>

#include "engine/assets.h"
#include "engine/audio.h"
#include "platform/headless/runtime.h"

namespace {

// An ID3v2 tag of `size` bytes after its header.
std::string id3(size_t size) {
    std::string t = "ID3";
    t += std::string{char(4), char(0), char(0)};
    for (int shift : {21, 14, 7, 0}) t += char((size >> shift) & 0x7f);
    return t + std::string(size, '\0');
}

}  // namespace

TEST(Mp3LengthTest, TagsAndDamageAroundTheFramesChangeNothingAndNoFramesMeanNoLength) {
    headless::Runtime rt{1};
    const std::string click = *eng::assets::readFile("Tap_3.mp3");  // an info frame and three of sound
    const double length = eng::mp3Duration(click);
    // Three frames of 1152 samples at 44.1 kHz, less the encoder's delay and padding.
    ASSERT_NEAR(length, (3 * 1152 - 576 - 675) / 44100.0, 1e-9);
    const size_t frame = 208;  // 64 kbps at 44.1 kHz
    struct Case {
        const char* what;
        std::string bytes;
        double want;
    } cases[] = {
        {"an ID3v2 tag before the frames", id3(300) + click, length},
        {"rubbish after the frames", click + std::string(100, 'x'), length},
        {"the last frame cut off", click.substr(0, click.size() - 10), (2 * 1152 - 576 - 675) / 44100.0},
        {"the info frame alone", click.substr(0, frame), 0},
        {"no info frame: every frame is sound", click.substr(frame), 3 * 1152 / 44100.0},
        {"no MPEG frame at all", std::string(1000, 'x'), 0},
        {"nothing", "", 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(eng::mp3Duration(c.bytes), c.want, 1e-9) << c.what;
}
