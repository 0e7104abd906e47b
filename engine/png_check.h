// A PNG file's structure checked whole before it is decoded: the signature,
// every chunk's length inside the file and its CRC, IHDR first, at least
// one IDAT, and IEND. A decoder given a file cut short inside a chunk can
// spin for ever; a file that passes this check cannot do that to it.
#pragma once

#include <string>

namespace eng {

// True when `bytes` is a whole PNG; otherwise false with what is wrong in
// `why` ("cut short inside chunk IDAT at byte 5120").
bool pngIsWhole(const std::string& bytes, std::string& why);

}  // namespace eng
