// The whole game, as a child goes through it: from the launch, each category
// button of the home scene, each picture of its menu, the activity played to
// its end, and the way back home through the popup (or the back button where
// an activity has no popup), with every asset found. The tour itself is the
// autoplayer's (tools/autoplay/Tour.h), the same one `pebblewick --autoplay`
// plays in the window.
#include "tools/autoplay/Tour.h"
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

}  // namespace
