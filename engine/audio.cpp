#include "engine/audio.h"

namespace eng {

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
    static const int kBitrates[2][3][16] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
                                             {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
                                             {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
                                            {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
    static const int kRates[4][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}, {0, 0, 0}};
    double seconds = 0;
    int frames = 0;
    while (i + 4 <= size) {
        if (b[i] != 0xff || (b[i + 1] & 0xe0) != 0xe0) {
            ++i;
            continue;
        }
        int ver = (b[i + 1] >> 3) & 3;    // 3 = MPEG1, 2 = MPEG2, 0 = MPEG2.5
        int layer = (b[i + 1] >> 1) & 3;  // 1 = III, 2 = II, 3 = I
        int bri = (b[i + 2] >> 4) & 15;
        int sri = (b[i + 2] >> 2) & 3;
        int pad = (b[i + 2] >> 1) & 1;
        if (ver == 1 || layer == 0 || bri == 0 || bri == 15 || sri == 3) {
            ++i;
            continue;
        }
        int v = ver == 3 ? 0 : 1;
        int rateRow = ver == 3 ? 0 : ver == 2 ? 1 : 2;
        int rate = kRates[rateRow][sri];
        int kbps = kBitrates[v][3 - layer][bri];
        int samples = layer == 3 ? 384 : (layer == 1 && v == 1) ? 576 : 1152;
        size_t len =
            layer == 3 ? size_t((12 * kbps * 1000 / rate + pad) * 4) : size_t(samples / 8 * kbps * 1000 / rate + pad);
        if (len < 4) {
            ++i;
            continue;
        }
        seconds += double(samples) / rate;
        ++frames;
        i += len;
    }
    return frames > 0 ? seconds : 0;
}

}  // namespace eng
