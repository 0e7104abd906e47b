#include "engine/png_check.h"

#include <SDL_stdinc.h>

#include <cstdint>

namespace eng {

// The casts to uint8_t matter where char is signed: 0x89 would otherwise widen to 0xFFFFFF89 and
// swamp the higher bytes. Four bytes must exist at `at`.
uint32_t pngNumber(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}

namespace {
// The bytes the inflated pixels of a w x h picture take at the least: each
// row its filter byte and its pixels (an interlaced picture takes more).
uint64_t leastPixelBytes(uint32_t w, uint32_t h, uint8_t bitDepth, uint8_t colourType) {
    int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    uint64_t rowBits = uint64_t(w) * uint64_t(channels) * (bitDepth ? bitDepth : 1);
    return uint64_t(h) * (1 + (rowBits + 7) / 8);
}
}  // namespace

bool pngIsWhole(const std::string& b, std::string& why) {
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (b.size() < 8 || b.compare(0, 8, kSignature, 8) != 0) {
        why = "not a PNG (no PNG signature)";
        return false;
    }
    size_t at = 8;
    bool header = false, data = false;
    uint64_t pixelBytes = 0, dataBytes = 0;  // what the header's size needs, what the IDAT chunks hold
    while (true) {
        if (b.size() - at < 12) {
            why = "cut short at byte " + std::to_string(b.size()) + " (no IEND chunk)";
            return false;
        }
        uint32_t length = pngNumber(b, at);
        std::string type = b.substr(at + 4, 4);
        if (length > b.size() - at - 12) {
            why = "cut short inside chunk " + type + " at byte " + std::to_string(b.size());
            return false;
        }
        uint32_t crc = pngNumber(b, at + 8 + length);
        if (SDL_crc32(0, b.data() + at + 4, 4 + size_t(length)) != crc) {
            why = "chunk " + type + " at byte " + std::to_string(at) + " fails its CRC";
            return false;
        }
        if (!header && type != "IHDR") {
            why = "the first chunk is " + type + ", not IHDR";
            return false;
        }
        if (!header) {
            uint32_t w = length == 13 ? pngNumber(b, at + 8) : 0, h = length == 13 ? pngNumber(b, at + 12) : 0;
            if (w < 1 || h < 1 || w > kLargestSide || h > kLargestSide) {
                why = "its size " + std::to_string(w) + " x " + std::to_string(h) + " is not from 1 to " +
                      std::to_string(kLargestSide) + " on each side";
                return false;
            }
            pixelBytes = leastPixelBytes(w, h, uint8_t(b[at + 16]), uint8_t(b[at + 17]));
        }
        header = true;
        if (type == "IDAT") {
            data = true;
            dataBytes += length;
        }
        if (type == "IEND") break;
        at += 12 + size_t(length);
    }
    if (!data) {
        why = "no IDAT chunk (no pixels)";
        return false;
    }
    // Compressed data can grow at most 1032 times when it is inflated (a
    // 258-byte match in two bits): a header claiming more pixels than that
    // lies about the picture's size, and its pixels cannot be decoded.
    if (pixelBytes > 1032 * dataBytes + 258) {
        why = "its header claims " + std::to_string(pngNumber(b, 16)) + " x " + std::to_string(pngNumber(b, 20)) +
              " pixels, more than its " + std::to_string(dataBytes) + " bytes of pixel data can hold";
        return false;
    }
    return true;
}

PngHeader pngHeader(const std::string& b) {
    PngHeader h;
    // Offset 16 is the 8-byte signature plus IHDR's length and type.
    h.width = pngNumber(b, 16);
    h.height = pngNumber(b, 20);
    enum : uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };
    uint8_t colourType = uint8_t(b[25]);
    if (colourType == kGreyAlpha || colourType == kRgba) return h;
    // The chunks before the pixels: a tRNS chunk makes a colour or a
    // palette entry see-through.
    for (size_t at = 8; at + 12 <= b.size();) {
        uint32_t length = pngNumber(b, at);
        if (b.compare(at + 4, 4, "IDAT") == 0) break;
        if (b.compare(at + 4, 4, "tRNS") == 0) {
            if (colourType != kPalette) return h;
            // Palette entries beyond the end of tRNS are opaque by the PNG standard, so checking
            // the listed ones is enough.
            for (uint32_t i = 0; i < length; ++i)
                if (uint8_t(b[at + 8 + i]) != 255) return h;
        }
        at += 12 + size_t(length);
    }
    h.surelyOpaque = true;
    return h;
}

}  // namespace eng
