// A PNG file's structure checked whole before it is decoded: the signature,
// every chunk's length inside the file and its CRC, IHDR first with a size
// that can be held, at least one IDAT, and IEND. The decoder given a file
// cut short inside a chunk can spin for ever (a palette picture cut inside
// its tRNS chunk does); only a file found whole here is handed to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

// The widest and tallest picture decoded: the game's largest is 1024 a side,
// and beyond this one picture would take a large part of a small device's
// memory (an 8192 x 8192 picture takes 256 MB; a broken header can claim
// 131072 x 262146).
constexpr unsigned kLargestSide = 4096;

// True when `bytes` is a whole PNG of a size from 1 to kLargestSide a side,
// with enough pixel data for that size; otherwise false with what is wrong
// in `why` ("cut short inside chunk IDAT at byte 5120").
bool pngIsWhole(const std::string& bytes, std::string& why);
// The four bytes at `at` as a PNG writes numbers (big-endian).
uint32_t pngNumber(const std::string& bytes, size_t at);

// What a whole PNG's chunks say before its pixels are decoded: its size,
// and whether every pixel is sure to be fully opaque (no alpha channel and
// no transparency chunk, or a palette whose transparency entries are all
// opaque). A picture with an alpha channel, or with see-through palette
// entries, is not known to be opaque until its pixels are looked at.
struct PngHeader {
    unsigned width = 0, height = 0;
    bool surelyOpaque = false;
};
// Only for bytes that pngIsWhole found whole.
PngHeader pngHeader(const std::string& wholeBytes);

}  // namespace eng
