// Atlas pages: where pictures and text go, and when pages grow and go.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/atlas.h"

using eng::AtlasPages;

namespace {

// Pages as plain pixel grids: each place is painted with its own number,
// so growing a page can be seen to keep what it holds.
class GridPages : public AtlasPages::Backend {
public:
    struct Grid {
        int w = 0, h = 0;
        std::vector<int> px;
    };
    std::map<int, Grid> pages;
    int made = 0, grown = 0, destroyed = 0;
    bool createPage(int page, int w, int h) override {
        pages[page] = {w, h, std::vector<int>(size_t(w * h), 0)};
        ++made;
        return true;
    }
    bool growPage(int page, int w, int h) override {
        Grid& g = pages[page];
        Grid n{w, h, std::vector<int>(size_t(w * h), 0)};
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) n.px[size_t(y * w + x)] = g.px[size_t(y * g.w + x)];
        g = n;
        ++grown;
        return true;
    }
    void destroyPage(int page) override {
        pages.erase(page);
        ++destroyed;
    }
    // Paints the place; false if any of its pixels was already taken.
    bool paint(const AtlasPages::Place& p, int value) {
        Grid& g = pages.at(p.page);
        bool clean = true;
        for (int y = p.y; y < p.y + p.h; ++y)
            for (int x = p.x; x < p.x + p.w; ++x) {
                int& v = g.px[size_t(y * g.w + x)];
                clean = clean && v == 0;
                v = value;
            }
        return clean;
    }
    bool holds(const AtlasPages::Place& p, int value) const {
        const Grid& g = pages.at(p.page);
        for (int y = p.y; y < p.y + p.h; ++y)
            for (int x = p.x; x < p.x + p.w; ++x)
                if (g.px[size_t(y * g.w + x)] != value) return false;
        return true;
    }
};

}  // namespace

TEST(AtlasPagesTest, PlacesNeverOverlapAndGrowingPagesKeepWhatTheyHold) {
    // With and without a corner that the renderer keeps for itself.
    for (int corner : {0, 3}) {
        GridPages gpu;
        AtlasPages atlas(gpu, 1024, 128, corner);
        std::vector<AtlasPages::Place> places;
        // Pictures and text lines of many sizes, as a scene has.
        for (int i = 0; i < 120; ++i) {
            int w = 10 + (i * 37) % 150, h = 8 + (i * 23) % 90;
            AtlasPages::Place p = atlas.reserve(w, h);
            ASSERT_TRUE(p.valid()) << i;
            EXPECT_EQ(p.w, w);
            EXPECT_EQ(p.h, h);
            ASSERT_TRUE(gpu.paint(p, i + 1)) << "place " << i << " overlaps another";
            places.push_back(p);
        }
        EXPECT_GT(gpu.grown, 0) << "the first page began small";
        for (size_t i = 0; i < places.size(); ++i) EXPECT_TRUE(gpu.holds(places[i], int(i) + 1)) << i;
        EXPECT_EQ(atlas.placeCount(), 120);
        for (auto& [page, g] : gpu.pages)
            for (int y = 0; y < corner; ++y)
                for (int x = 0; x < corner; ++x)
                    EXPECT_EQ(g.px[size_t(y * g.w + x)], 0) << "page " << page << "'s corner is handed out";
        EXPECT_FALSE(atlas.reserve(1025, 10).valid()) << "bigger than any page";
        // A place as wide as a first page gets one (with room for the corner).
        GridPages other;
        AtlasPages fresh(other, 1024, 128, corner);
        AtlasPages::Place wide = fresh.reserve(128, 8);
        ASSERT_TRUE(wide.valid()) << "corner " << corner;
        EXPECT_TRUE(wide.x >= corner || wide.y >= corner) << "clear of the corner";
    }
}

TEST(AtlasPagesTest, PlacesGivenBackAreTakenBeforeANewPageAndEmptyPagesGo) {
    GridPages gpu;
    AtlasPages atlas(gpu, 512, 512);
    // Fill one page with text lines of 100 x 32.
    std::vector<AtlasPages::Place> lines;
    while (true) {
        AtlasPages::Place p = atlas.reserve(100, 32);
        ASSERT_TRUE(p.valid());
        if (p.page != 0) {
            atlas.release(p);
            break;
        }
        lines.push_back(p);
    }
    ASSERT_EQ(atlas.pageCount(), 1) << "the second page went with its only place";
    ASSERT_EQ(gpu.destroyed, 1);
    // A counter that changes for ever: each new text takes an old one's place.
    for (int round = 0; round < 200; ++round) {
        AtlasPages::Place& old = lines[size_t(round % lines.size())];
        atlas.release(old);
        old = atlas.reserve(90 + round % 10, 30 + round % 3);
        ASSERT_TRUE(old.valid());
        EXPECT_EQ(old.page, 0) << "round " << round;
    }
    EXPECT_EQ(gpu.made, 2);
    // Smaller pieces fit into a line's gap too.
    atlas.release(lines[3]);
    AtlasPages::Place a = atlas.reserve(40, 20), b = atlas.reserve(40, 20);
    EXPECT_EQ(a.page, 0);
    EXPECT_EQ(b.page, 0);
    atlas.release(a);
    atlas.release(b);
    for (auto& p : lines) atlas.release(p);
    EXPECT_EQ(atlas.pageCount(), 0);
    EXPECT_TRUE(gpu.pages.empty()) << "a page holding nothing is destroyed";
    EXPECT_EQ(atlas.pagePixels(), 0);
}

TEST(AtlasPagesTest, APageIsSizedToWhatItHolds) {
    GridPages gpu;
    AtlasPages atlas(gpu, 2048, 256);
    AtlasPages::Place p = atlas.reserve(60, 40);
    ASSERT_TRUE(p.valid());
    EXPECT_EQ(atlas.pagePixels(), 256 * 256);
    AtlasPages::Place big = atlas.reserve(600, 300);
    ASSERT_TRUE(big.valid());
    EXPECT_EQ(big.page, p.page) << "the page grew rather than a second being made";
    EXPECT_LE(atlas.pagePixels(), 1024 * 1024);
    EXPECT_TRUE(gpu.paint(p, 1));
    EXPECT_TRUE(gpu.paint(big, 2));
}

// A full page grows once for the next place, in the direction that makes
// room for it: each growth copies everything the page holds.
TEST(AtlasPagesTest, AFullPageGrowsOnceForTheNextPlace) {
    struct Case {
        const char* name;
        int fillW, fillH;  // what fills the 256 x 256 page first
        int w, h;          // the next place
        int pageW, pageH;  // the page then
    } cases[] = {
        // Wider, the tall shelf has room for a short place beside what it holds.
        {"a short place beside a tall shelf", 250, 250, 100, 100, 512, 256},
        // Shelves shorter than the place reach the bottom: wider would not do.
        {"a tall place under short shelves", 250, 50, 100, 200, 256, 512},
    };
    for (const Case& c : cases) {
        GridPages gpu;
        AtlasPages atlas(gpu, 1024, 256);
        std::vector<AtlasPages::Place> fill;
        for (int i = 0; i < 256 / c.fillH; ++i) fill.push_back(atlas.reserve(c.fillW, c.fillH));
        ASSERT_EQ(gpu.grown, 0) << c.name;
        AtlasPages::Place next = atlas.reserve(c.w, c.h);
        ASSERT_TRUE(next.valid()) << c.name;
        EXPECT_EQ(next.page, fill[0].page) << c.name;
        EXPECT_EQ(gpu.grown, 1) << c.name;
        EXPECT_EQ(atlas.pagePixels(), c.pageW * c.pageH) << c.name;
        for (size_t i = 0; i < fill.size(); ++i) EXPECT_TRUE(gpu.paint(fill[i], int(i) + 1)) << c.name;
        EXPECT_TRUE(gpu.paint(next, 99)) << c.name;
    }
}

// Growing a page copies all it holds (2048 x 1024 to 2048 x 2048: 13 ms on
// a software driver, in the frame that first shows the next picture); a new
// page begins small. So a page holding half the largest page's pixels grows
// no more, and what does not fit goes to a new page.
TEST(AtlasPagesTest, APageGrowsToHalfTheLargestAndTheRestGoesToANewPage) {
    GridPages gpu;
    AtlasPages atlas(gpu, 1024, 256);
    std::vector<AtlasPages::Place> places;
    while (atlas.pageCount() < 2) {
        places.push_back(atlas.reserve(250, 250));
        ASSERT_TRUE(places.back().valid());
    }
    const int first = places.front().page, second = places.back().page;
    EXPECT_EQ(places.size(), size_t(4 * 2 + 1)) << "the first page full";
    EXPECT_EQ(atlas.pageWidth(first) * atlas.pageHeight(first), 1024 * 512);
    EXPECT_EQ(atlas.pageWidth(second), 256);
    EXPECT_EQ(atlas.pageHeight(second), 256);
    for (size_t i = 0; i < places.size(); ++i) EXPECT_TRUE(gpu.paint(places[i], int(i) + 1)) << i;
}

// What a scene change leaves in a big page is moved out of it: the page
// takes nothing new and goes with the last place moved.
TEST(AtlasPagesTest, ASealedPageTakesNothingNewAndGoesWithItsLastPlace) {
    GridPages gpu;
    AtlasPages atlas(gpu, 2048, 256);
    std::vector<AtlasPages::Place> places;
    places.reserve(20);
    for (int i = 0; i < 20; ++i) places.push_back(atlas.reserve(200, 200));
    ASSERT_EQ(atlas.pageCount(), 1);
    EXPECT_EQ(atlas.usedPixels(0), 20LL * 200 * 200);
    for (size_t i = 1; i < places.size(); ++i) atlas.release(places[i]);
    EXPECT_EQ(atlas.usedPixels(0), 200LL * 200);
    atlas.seal(0);
    AtlasPages::Place moved = atlas.reserve(200, 200);
    ASSERT_TRUE(moved.valid());
    EXPECT_NE(moved.page, 0) << "a sealed page takes no new place, even with room";
    EXPECT_EQ(atlas.pageWidth(moved.page), 256) << "the new page is sized to what it holds";
    int grownBefore = gpu.grown;
    AtlasPages::Place more = atlas.reserve(200, 200);
    EXPECT_NE(more.page, 0);
    EXPECT_GT(gpu.grown, grownBefore) << "the new page grew; the sealed one did not";
    atlas.release(places[0]);
    EXPECT_EQ(atlas.pageCount(), 1) << "the sealed page went with its last place";
    EXPECT_EQ(gpu.pages.count(0), 0u);
}
