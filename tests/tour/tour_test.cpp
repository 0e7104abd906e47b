// The whole game, as a child goes through it: from the launch, each category
// button of the home scene, each picture of its menu, the activity played to
// its end, and the way back home through the popup (or the back button where
// an activity has no popup), with every asset found.
#include "tests/support/play.h"

namespace {

struct Stop {
    int category, item;
    const char* scene;
};
// Every menu item of every category, in menu order.
const Stop kStops[] = {
    {1, 1, "Level_1_1"}, {1, 2, "Level_1_1"}, {1, 3, "Level_1_1"}, {1, 4, "Level_1_1"}, {1, 5, "Level_1_1"},
    {1, 6, "Level_1_1"}, {1, 7, "Level_1_2"}, {1, 8, "Level_1_3"}, {2, 1, "Level_2_1"}, {2, 2, "Level_2_2"},
    {2, 3, "Level_2_3"}, {2, 4, "Level_2_4"}, {2, 5, "Level_2_4"}, {2, 6, "Level_2_6"}, {2, 7, "Level_2_7"},
    {2, 8, "Level_2_8"}, {2, 9, "Level_2_9"}, {3, 1, "Level_3_1"}, {3, 2, "Level_3_2"}, {3, 3, "Level_3_3"},
    {4, 1, "Level_4_1"}, {4, 2, "Level_4_2"},
};

class TourTest : public BasicPlayTest<::testing::Test> {
protected:
    TourTest() : BasicPlayTest(11) {}

    void tapImage(const std::string& image) {
        eng::Node* n = byImage(image);
        ASSERT_NE(n, nullptr) << image << " in " << sceneName();
        tapNode(n);
    }
    eng::Button* popupButton(const std::string& image) {
        for (eng::Node* n : headless::findByImage(scene(), image))
            if (auto* b = dynamic_cast<eng::Button*>(n); b && b->isTouchEnabled() && headless::isSeen(b)) return b;
        return nullptr;
    }
};

TEST_F(TourTest, EveryMenuItemOpensItsActivityWhichPlaysToTheEndAndLeadsHome) {
    launch();
    wait(2.0);
    ASSERT_EQ(sceneName(), "HelloWorld");
    for (const Stop& s : kStops) {
        SCOPED_TRACE(std::string(s.scene) + " from item " + std::to_string(s.item) + " of category " +
                     std::to_string(s.category));
        if (sceneName() != "Level_1" || STORE_LEVEL != s.category) {
            if (sceneName() == "Level_1") {
                tapImage("Home_BTN.png");
                wait(1.5);
            }
            ASSERT_EQ(sceneName(), "HelloWorld");
            tapImage("Main_Btn_" + std::to_string(s.category) + ".png");
            wait(1.0);
        }
        ASSERT_EQ(sceneName(), "Level_1");
        tapImage("Level_" + std::to_string(s.category) + "_L" + std::to_string(s.item) + ".png");
        wait(1.5);
        ASSERT_EQ(sceneName(), s.scene);

        const autoplay::Player* player = autoplay::playerFor(s.scene);
        ASSERT_NE(player, nullptr);
        autoplay::Result r = autoplay::play(rt, *player, 0.25, uint64_t(s.category * 10 + s.item), 900);
        ASSERT_TRUE(r.completed) << r.failure;
        wait(1.0);

        // Home from the popup where there is one, otherwise back to the menu.
        if (eng::Button* home = popupButton("Home_BTN.png")) {
            tapNode(home);
        } else {
            tapImage("Back_BTN.png");
        }
        wait(1.5);
        ASSERT_TRUE(sceneName() == "HelloWorld" || sceneName() == "Level_1") << sceneName();
    }
    // Back home at the end, the music still on.
    if (sceneName() == "Level_1") {
        tapImage("Home_BTN.png");
        wait(1.5);
    }
    EXPECT_EQ(sceneName(), "HelloWorld");
    EXPECT_TRUE(rt.audio().isBackgroundMusicPlaying());
}

}  // namespace
