// Where pictures and label text live inside shared atlas pages, whatever
// draws them: the packing, the lifetime of each place and of each page. A
// renderer asks for a place, copies the pixels there with its own GPU calls,
// and gives the place back when the picture or text goes. The pages begin
// small and grow (keeping what they hold) as more is packed into them, up
// to half the largest page, a
// place given back is taken by the next picture or text that fits, and a
// page that holds nothing any more is destroyed at once.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

class AtlasPages {
public:
    // The GPU side of the pages, done by the renderer. Page numbers are
    // small and reused once a page is destroyed.
    class Backend {
    public:
        virtual ~Backend() = default;
        // A new, fully transparent page of w x h; false when it cannot be made.
        virtual bool createPage(int page, int w, int h) = 0;
        // The page becomes w x h (never smaller), keeping its pixels where
        // they are; the new part is transparent. False when it cannot grow.
        virtual bool growPage(int page, int w, int h) = 0;
        virtual void destroyPage(int page) = 0;
    };

    // A rectangle of a page; page -1 when there is none.
    struct Place {
        int page = -1;
        int x = 0, y = 0, w = 0, h = 0;
        bool valid() const { return page >= 0; }
    };

    // Pages grow from `firstSize` x `firstSize` up to half of `maxSize` x
    // `maxSize` (2048 x 1024), then the next place goes to a new page; a
    // page made at `maxSize` a side from the start (where pages cannot
    // grow) stays so.
    // The top left `corner` x `corner` pixels of every page are never handed
    // out (the renderer keeps its own pixels there).
    AtlasPages(Backend& backend, int maxSize, int firstSize = 256, int corner = 0);
    ~AtlasPages();
    AtlasPages(const AtlasPages&) = delete;
    AtlasPages& operator=(const AtlasPages&) = delete;

    // A place of exactly w x h, in an existing page if one has room (after
    // growing it if need be), else in a new page. Invalid when nothing can
    // hold it (bigger than a whole page, or no page can be made).
    Place reserve(int w, int h);
    // Gives the place back (and destroys its page when that was the last).
    void release(Place& p);
    // Every page destroyed and every place forgotten (after a device reset,
    // or when the renderer goes).
    void clear();
    // The page takes no new places and does not grow: what it holds is
    // being moved out, and it is destroyed when its last place goes.
    // `sealed` false opens it again.
    void seal(int page, bool sealed = true);
    // The pixels of the page's places in all.
    long long usedPixels(int page) const;

    int pageWidth(int page) const { return pages_[std::size_t(page)].w; }
    int pageHeight(int page) const { return pages_[std::size_t(page)].h; }
    // Pages alive now, the places they hold, and their pixels in all.
    int pageCount() const;
    int placeCount() const;
    long long pagePixels() const;
    int maxSize() const { return maxSize_; }

private:
    struct Shelf {
        int y, h;
        int used = 0;                           // places on the shelf
        std::vector<std::pair<int, int>> free;  // free spans [from, to) along x, in order
    };
    struct Page {
        bool live = false, sealed = false;
        int w = 0, h = 0;
        long long usedPixels = 0;
        int used = 0;
        int nextY = 0;  // the top of the highest shelf
        std::vector<Shelf> shelves;
    };
    bool placeOnShelf(Shelf& s, int w, int& x);
    bool placeInPage(int page, int w, int h, bool tight, Place& out);
    // The page grown once, to make room for a place `placeH` tall.
    bool grow(int page, int placeH);

    Backend& backend_;
    int maxSize_, firstSize_, corner_;
    std::vector<Page> pages_;
};

}  // namespace eng
