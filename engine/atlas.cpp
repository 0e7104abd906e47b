#include "engine/atlas.h"

#include <algorithm>

namespace eng {

namespace {
// Doubles atLeast until it reaches v, so 300 with atLeast 256 gives 512. atLeast must be above
// zero, or the loop would not end.
int roundUpToPowerOfTwo(int v, int atLeast) {
    int p = atLeast;
    while (p < v) p *= 2;
    return p;
}
}  // namespace

AtlasPages::AtlasPages(Backend& backend, int maxSize, int firstSize, int corner)
    : backend_(backend), maxSize_(maxSize), firstSize_(std::min(firstSize, maxSize)), corner_(corner) {}

// Calls destroyPage() for the live pages, so the Backend must outlive this object.
AtlasPages::~AtlasPages() { clear(); }

void AtlasPages::clear() {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].live) backend_.destroyPage(int(i));
    pages_.clear();
}

int AtlasPages::pageCount() const {
    int n = 0;
    for (const Page& p : pages_) n += p.live;
    return n;
}

int AtlasPages::placeCount() const {
    int n = 0;
    for (const Page& p : pages_) n += p.used;
    return n;
}

long long AtlasPages::pagePixels() const {
    long long n = 0;
    for (const Page& p : pages_)
        if (p.live) n += (long long)p.w * p.h;
    return n;
}

// Cuts w from the left of the first span wide enough: {0, 100} with w 30 gives x 0 and leaves {30,
// 100}. A span used up is erased, and x is written only on success.
bool AtlasPages::placeOnShelf(Shelf& s, int w, int& x) {
    for (size_t i = 0; i < s.free.size(); ++i) {
        auto& [from, to] = s.free[i];
        if (to - from < w) continue;
        x = from;
        from += w;
        if (from == to) s.free.erase(s.free.begin() + long(i));
        return true;
    }
    return false;
}

void AtlasPages::seal(int page, bool sealed) {
    if (page >= 0 && size_t(page) < pages_.size() && pages_[size_t(page)].live) pages_[size_t(page)].sealed = sealed;
}

long long AtlasPages::usedPixels(int page) const {
    return page >= 0 && size_t(page) < pages_.size() ? pages_[size_t(page)].usedPixels : 0;
}

bool AtlasPages::placeInPage(int page, int w, int h, bool tight, Place& out) {
    Page& p = pages_[size_t(page)];
    if (p.sealed || w > p.w || h > p.h) return false;
    // The shortest shelf that is tall enough and has room; a tight fit wastes
    // at most half of the shelf's height.
    Shelf* best = nullptr;
    for (Shelf& s : p.shelves) {
        // For h 20 a tight fit accepts shelves 20 to 40 high; without tight any taller shelf will
        // do.
        if (s.h < h || (tight && s.h > 2 * h) || (best && s.h >= best->h)) continue;
        for (auto& [from, to] : s.free)
            if (to - from >= w) {
                best = &s;
                break;
            }
    }
    // The first shelf leaves the corner out (and so stands at least as tall).
    bool first = p.nextY == 0;
    // With corner_ 4, a first place 10 x 2 gets a shelf 4 high whose span starts at x 4, so later
    // shelves begin below the corner.
    int shelfH = first ? std::max(h, corner_) : h;
    if (!best && tight && p.nextY + shelfH <= p.h && (!first || corner_ + w <= p.w)) {
        p.shelves.push_back({p.nextY, shelfH, 0, {{first ? corner_ : 0, p.w}}});
        p.nextY += shelfH;
        // best was null until here, so push_back() moving the shelves leaves no stale pointer.
        best = &p.shelves.back();
    }
    int x = 0;
    if (!best || !placeOnShelf(*best, w, x)) return false;
    ++best->used;
    ++p.used;
    p.usedPixels += (long long)w * h;
    out = {page, x, best->y, w, h};
    return true;
}

bool AtlasPages::grow(int page, int placeH) {
    Page& p = pages_[size_t(page)];
    if (p.sealed || (p.w >= maxSize_ && p.h >= maxSize_)) return false;
    // Square as far as it goes: the shorter side doubles. But a page whose
    // shelves are all shorter than the place and reach its bottom grows
    // taller: wider, it would still have no room, and grow again.
    bool shelfTallEnough = p.nextY + placeH <= p.h;
    for (const Shelf& s : p.shelves) shelfTallEnough = shelfTallEnough || s.h >= placeH;
    // A page holding half the largest page's pixels grows no more: growing
    // copies all it holds, and a new page begins small.
    int w = p.w, h = p.h;
    if (2LL * w * h >= (long long)maxSize_ * maxSize_) return false;
    if ((h < w && h < maxSize_) || w >= maxSize_ || (!shelfTallEnough && h < maxSize_))
        h = std::min(maxSize_, h * 2);
    else
        w = std::min(maxSize_, w * 2);
    if (!backend_.growPage(page, w, h)) return false;
    if (w > p.w)
        for (Shelf& s : p.shelves) {
            if (!s.free.empty() && s.free.back().second == p.w)
                s.free.back().second = w;
            else
                s.free.push_back({p.w, w});
        }
    p.w = w;
    p.h = h;
    return true;
}

AtlasPages::Place AtlasPages::reserve(int w, int h) {
    Place out;
    if (w <= 0 || h <= 0 || w + corner_ > maxSize_ || h > maxSize_) return out;
    // Room in a page as it is, then room on a taller shelf, then a grown
    // page, and only then a new page.
    for (bool tight : {true, false})
        for (size_t i = 0; i < pages_.size(); ++i)
            if (pages_[i].live && placeInPage(int(i), w, h, tight, out)) return out;
    // A page grown wider has room on its shelves as they are: a place on a
    // taller one there before the page grows again (which would copy twice
    // as many pixels: 13 ms on a software driver for a 2048 x 1024 page).
    for (size_t i = 0; i < pages_.size(); ++i)
        while (pages_[i].live && grow(int(i), h))
            if (placeInPage(int(i), w, h, true, out) || placeInPage(int(i), w, h, false, out)) return out;
    size_t slot = 0;
    while (slot < pages_.size() && pages_[slot].live) ++slot;
    if (slot == pages_.size()) pages_.emplace_back();
    Page& p = pages_[slot];
    p = Page{};
    p.w = roundUpToPowerOfTwo(w + corner_, firstSize_);
    p.h = roundUpToPowerOfTwo(h, firstSize_);
    if (!backend_.createPage(int(slot), p.w, p.h)) {
        p = Page{};
        return out;
    }
    p.live = true;
    placeInPage(int(slot), w, h, true, out);
    return out;
}

void AtlasPages::release(Place& place) {
    if (!place.valid() || size_t(place.page) >= pages_.size() || !pages_[size_t(place.page)].live) {
        place = Place{};
        return;
    }
    Page& p = pages_[size_t(place.page)];
    for (Shelf& s : p.shelves) {
        // Shelves of a page never share a top, so y alone identifies the shelf.
        if (s.y != place.y) continue;
        // The span goes back in order, joined to its neighbours.
        auto it = std::lower_bound(s.free.begin(), s.free.end(), std::make_pair(place.x, 0));
        // With {0, 10} and {30, 50} free, giving back 10 to 30 joins both sides into {0, 50}.
        it = s.free.insert(it, {place.x, place.x + place.w});
        if (it + 1 != s.free.end() && it->second == (it + 1)->first) {
            it->second = (it + 1)->second;
            s.free.erase(it + 1);
        }
        if (it != s.free.begin() && (it - 1)->second == it->first) {
            (it - 1)->second = it->second;
            s.free.erase(it);
        }
        --s.used;
        --p.used;
        p.usedPixels -= (long long)place.w * place.h;
        break;
    }
    if (p.used <= 0) {
        backend_.destroyPage(place.page);
        p = Page{};
    } else {
        // Empty shelves at the top give their height back to the page.
        while (!p.shelves.empty() && p.shelves.back().used == 0) {
            // Only shelves at the end can go; an empty one between used shelves keeps its height
            // and waits for places that fit.
            p.nextY = p.shelves.back().y;
            p.shelves.pop_back();
        }
    }
    // Resetting the caller's place makes a second release of it do nothing.
    place = Place{};
}

}  // namespace eng
