// Any bytes as a picture. The CRCs of the chunks are first made right, so
// that files whole in structure but wrong inside reach the decoder: the
// claim checked is that only what the PNG check finds whole is decoded, and
// that the decoder then returns (a hang fails the run through libFuzzer's
// time-out) without a crash or a sanitizer report.
#include <SDL_image.h>
#include <SDL_stdinc.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/png_check.h"

namespace {
void fixCrcs(std::string& b) {
    for (size_t at = 8; b.size() >= at + 12;) {
        uint32_t length = eng::pngNumber(b, at);
        if (length > b.size() - at - 12) return;
        uint32_t crc = SDL_crc32(0, b.data() + at + 4, 4 + size_t(length));
        for (int i = 0; i < 4; ++i) b[at + 8 + length + size_t(i)] = char(crc >> (24 - 8 * i));
        at += 12 + size_t(length);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    fixCrcs(bytes);
    std::string why;
    if (!eng::pngIsWhole(bytes, why)) return 0;
    if (SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1)) SDL_FreeSurface(s);
    return 0;
}
