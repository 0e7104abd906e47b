#include "engine/random.h"

namespace eng {

// PCG32: small, fast, and the same on every platform for a given seed.
void Random::reseed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += seed;
    next();
    calls_ = 0;
}

uint32_t Random::next() {
    ++calls_;
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

Random& randomSource() {
    static Random r(1);
    return r;
}

uint32_t random32() { return randomSource().next(); }
int randomOneTo(int n) { return n <= 0 ? 1 : int(random32() % uint32_t(n)) + 1; }
float random01() {
    // Rounded down so that the result stays below 1 even in float.
    float f = float(double(random32()) / 4294967296.0);
    return f < 1.f ? f : 0.99999994f;
}

}  // namespace eng
