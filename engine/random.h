// The random source: uniform 32-bit values from a seeded generator, so that
// a seed replays a whole game exactly. Every random choice and shuffle of
// the game goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint32_t next();
    uint64_t calls() const { return calls_; }

private:
    uint64_t state_ = 0, inc_ = 0;
    uint64_t calls_ = 0;
};

// The process-wide source (installed by the runtime).
Random& randomSource();
// A uniform 32-bit value.
uint32_t random32();
// value mod n + 1: 1 to n.
int randomOneTo(int n);
// value / 2^32: [0, 1).
float random01();
// Uniform random permutation (Fisher-Yates, drawing value mod (i + 1)).
template <class T>
void shuffle(std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i) {
        size_t j = random32() % i;
        std::swap(v[i - 1], v[j]);
    }
}

}  // namespace eng
