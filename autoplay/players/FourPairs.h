// What the players of the four-pairs scenes (clock reading, letter pairs)
// share: a start still waiting for its line carries the same tag as its
// end, and the child draws a line from one to the other. Each player says
// which pictures on the screen are the starts and which the ends.
#pragma once

#include <optional>
#include <random>
#include <vector>

#include "autoplay/Autoplay.h"
#include "engine/node.h"
#include "platform/headless/inspect.h"

namespace autoplay::fourpairs {

inline eng::Node* withTag(const std::vector<eng::Node*>& v, int tag) {
    for (eng::Node* n : v)
        if (n->getTag() == tag) return n;
    return nullptr;
}

// A start not joined yet and fully grown in: the first one, or with `rng`
// any of them.
inline eng::Node* freeStart(const std::vector<eng::Node*>& starts, std::mt19937* rng) {
    std::vector<eng::Node*> free;
    for (eng::Node* s : starts)
        if (s->getTag() > 0 && !s->isRunningAnyAction()) free.push_back(s);
    if (free.empty()) return nullptr;
    return rng ? free[(*rng)() % free.size()] : free.front();
}

// A line from a free start to its own end.
inline std::optional<Move> right(const std::vector<eng::Node*>& starts, const std::vector<eng::Node*>& ends) {
    eng::Node* start = freeStart(starts, nullptr);
    if (!start) return std::nullopt;
    eng::Node* end = withTag(ends, start->getTag());
    if (!end) return std::nullopt;
    return Move::drag(headless::centreOf(start), end->getPosition());
}

// The ends of the other pairs (joined or not).
inline std::vector<eng::Node*> otherEnds(const std::vector<eng::Node*>& ends, const eng::Node* start) {
    std::vector<eng::Node*> others;
    for (eng::Node* e : ends)
        if (e->getTag() != start->getTag()) others.push_back(e);
    return others;
}

// Between the two columns, where a line joins nothing.
constexpr eng::Vec2 kEmptySpace{568, 320};

}  // namespace autoplay::fourpairs
