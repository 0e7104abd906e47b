// The whole game, as a child goes through it: from the launch, each category
// button of the home scene, each picture of its menu, the activity played to
// its end, and the way back home through the popup (or the back button where
// an activity has no popup), with every asset found. The tour itself is the
// autoplayer's (autoplay/Tour.h), the same one `pebblewick --autoplay`
// plays in the window.
#include "autoplay/Tour.h"
#include "engine/director.h"
#include "tests/support/play.h"

namespace {

class TourTest : public BasicPlayTest<::testing::Test> {
protected:
    TourTest() : BasicPlayTest(11) {}
};

TEST_F(TourTest, EveryMenuItemOpensItsActivityWhichPlaysToTheEndAndLeadsHome) {
    launch();
    wait(2.0);
    ASSERT_EQ(sceneName(), "HelloWorld");
    autoplay::HeadlessDriver driver(rt);
    autoplay::TourResult r = autoplay::tour(driver, 0.25, 900);
    EXPECT_EQ(r.failure, "");
    ASSERT_EQ(r.stops.size(), autoplay::tourStops().size());
    for (const autoplay::StopResult& s : r.stops) {
        SCOPED_TRACE(std::string(s.stop.scene) + " from item " + std::to_string(s.stop.item) + " of category " +
                     std::to_string(s.stop.category));
        EXPECT_EQ(s.reached, s.stop.scene);
        EXPECT_TRUE(s.played.completed) << s.played.failure;
        EXPECT_TRUE(s.after == "HelloWorld" || s.after == "Level_1") << s.after;
    }
    // Back home at the end, the music still on.
    EXPECT_EQ(sceneName(), "HelloWorld");
    EXPECT_TRUE(rt.audio().isBackgroundMusicPlaying());
}

// The frame's walk keeps each node's world transform and quads while it
// and its parents stay the same. Through the whole tour, with mistakes,
// every frame it draws must be what a walk that keeps nothing draws: a kept
// transform or quad that a change failed to renew shows up here.
class FreshWalkDriver : public autoplay::HeadlessDriver {
public:
    using HeadlessDriver::HeadlessDriver;
    int frames_ = 0, differing = 0;
    std::string firstDifference;
    void frames(int n) override {
        for (int i = 0; i < n; ++i) {
            HeadlessDriver::frames(1);
            eng::Director& d = eng::Director::get();
            eng::RenderContext kept, fresh;
            d.buildFrame(kept);
            d.buildFrame(fresh, false);
            ++frames_;
            if (kept.cmds == fresh.cmds) continue;
            if (differing++ == 0)
                firstDifference = d.runningSceneName() + " at " + std::to_string(now()) +
                                  " s: " + std::to_string(kept.cmds.size()) + " quads kept, " +
                                  std::to_string(fresh.cmds.size()) + " fresh";
        }
    }
};

TEST_F(TourTest, EveryFrameDrawsWhatAWalkThatKeepsNothingDraws) {
    launch();
    FreshWalkDriver driver(rt);
    driver.advance(2.0);
    autoplay::TourResult r = autoplay::tour(driver, 0.25, 900);
    EXPECT_EQ(r.failure, "");
    EXPECT_GT(driver.frames_, 10000);
    EXPECT_EQ(driver.differing, 0) << driver.firstDifference;
}

}  // namespace
