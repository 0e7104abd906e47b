#include "engine/audio.h"

#include <cstring>

namespace eng {

namespace {

// One MPEG audio frame header, read from its four bytes.
struct FrameHeader {
    int rate = 0;       // samples a second
    int samples = 0;    // per frame
    size_t length = 0;  // bytes, header included
    bool layer3 = false;
    size_t infoAt = 0;  // where an encoder's info tag would start (layer III)
};

bool readHeader(const unsigned char* h, FrameHeader& f) {
    if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0) return false;
    static const int kBitrates[2][3][16] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
                                             {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
                                             {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
                                            {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
    static const int kRates[4][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}, {0, 0, 0}};
    int ver = (h[1] >> 3) & 3;    // 3 = MPEG1, 2 = MPEG2, 0 = MPEG2.5
    int layer = (h[1] >> 1) & 3;  // 1 = III, 2 = II, 3 = I
    int bri = (h[2] >> 4) & 15;
    int sri = (h[2] >> 2) & 3;
    int pad = (h[2] >> 1) & 1;
    bool mono = (h[3] >> 6) == 3;
    if (ver == 1 || layer == 0 || bri == 0 || bri == 15 || sri == 3) return false;
    int v = ver == 3 ? 0 : 1;
    f.rate = kRates[ver == 3 ? 0 : ver == 2 ? 1 : 2][sri];
    int kbps = kBitrates[v][3 - layer][bri];
    f.samples = layer == 3 ? 384 : (layer == 1 && v == 1) ? 576 : 1152;
    f.length =
        layer == 3 ? size_t((12 * kbps * 1000 / f.rate + pad) * 4) : size_t(f.samples / 8 * kbps * 1000 / f.rate + pad);
    f.layer3 = layer == 1;
    // Layer III: the tag follows the side information (and a CRC if any).
    f.infoAt = 4 + size_t(v == 0 ? (mono ? 17 : 32) : (mono ? 9 : 17)) + ((h[1] & 1) ? 0 : 2);
    return f.length >= 4;
}

// The first frame of an encoder's file may hold no sound but a tag
// describing the file ("Xing" or "Info"); the decoder plays nothing for it.
// The encoder's own tag after it tells how many samples of silence it put
// before the sound (its delay) and after it (the padding to a whole frame);
// the decoder leaves those out too.
struct InfoFrame {
    bool found = false;
    long trimmed = 0;  // samples of delay and padding
};

InfoFrame readInfoFrame(const unsigned char* b, size_t size, const FrameHeader& f) {
    InfoFrame info;
    auto tagAt = [&](size_t at, const char* id) { return at + 4 <= size && std::memcmp(b + at, id, 4) == 0; };
    size_t at = f.infoAt;
    if (!f.layer3 || (!tagAt(at, "Xing") && !tagAt(at, "Info"))) return info;
    info.found = true;
    if (at + 8 > size) return info;
    unsigned flags = b[at + 7];
    size_t encoder =
        at + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    // The encoder's tag: nine bytes of its name and version, then twelve of
    // settings, then the delay and the padding, twelve bits each.
    if (encoder + 24 > f.length || encoder + 24 > size) return info;
    if (!tagAt(encoder, "LAME") && !tagAt(encoder, "Lavc") && !tagAt(encoder, "Lavf")) return info;
    const unsigned char* d = b + encoder + 21;
    long delay = (long(d[0]) << 4) | (d[1] >> 4);
    long padding = (long(d[1] & 15) << 8) | d[2];
    info.trimmed = delay + padding;
    return info;
}

}  // namespace

double mp3Duration(const std::string& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t i = 0;
    // Skip an ID3v2 tag.
    if (size > 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
        size_t len = (size_t(b[6] & 0x7f) << 21) | (size_t(b[7] & 0x7f) << 14) | (size_t(b[8] & 0x7f) << 7) |
                     size_t(b[9] & 0x7f);
        i = 10 + len;
    }
    long samples = 0, trimmed = 0;
    int rate = 0;
    bool first = true;
    FrameHeader f;
    while (i + 4 <= size) {
        if (!readHeader(b + i, f)) {
            ++i;
            continue;
        }
        if (f.length > size - i) break;  // a frame cut off by the end of the file is not played
        if (first) {
            first = false;
            rate = f.rate;
            InfoFrame info = readInfoFrame(b + i, size - i, f);
            if (info.found) {
                trimmed = info.trimmed;
                i += f.length;
                continue;
            }
        }
        samples += f.samples;
        i += f.length;
    }
    if (samples == 0) return 0;
    samples = samples > trimmed ? samples - trimmed : 0;
    return double(samples) / rate;
}

std::string soundProblem(const std::string& bytes) {
    double length = mp3Duration(bytes);
    if (length <= 0)
        return "sound cannot be decoded: no MPEG audio frames in its " + std::to_string(bytes.size()) + " bytes";
    if (length > kLongestSound)
        return "sound lasts " + std::to_string(int(length + 0.5)) + " s, longer than a sound may (" +
               std::to_string(int(kLongestSound)) + " s)";
    return "";
}

}  // namespace eng
