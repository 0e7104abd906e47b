// Scenes by name and the shared state set from text: what the headless
// player's --scene and --set and every play test stand on.
#include <algorithm>

#include "app/GameState.h"
#include "app/Level_1.h"
#include "tests/support/play.h"

namespace {

// A scene that registers itself the way every activity does.
class Level_9_1 : public eng::Layer {
public:
    static eng::Scene* createScene() { return eng::Scene::createWithLayer(eng::makeNode<Level_9_1>()); }
};
// A static object registers during program start, before any test body runs, so the name is in the
// registry for every test here. Its 9 puts it after the activities of levels 1 to 4.
static game::RegisterScene<Level_9_1> registration("Level_9_1");

}  // namespace

using RegistryTest = PlayTest;

TEST_F(RegistryTest, NamesComeInMenuOrderWithSelfRegisteredScenes) {
    auto names = game::sceneNames();
    // HelloWorld, Level_1 and the scene registered above make three. This asserts because the
    // lines below index into the list.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "HelloWorld");
    EXPECT_EQ(names[1], "Level_1");
    EXPECT_EQ(names.back(), "Level_9_1");
    // Activities by category, then item.
    std::vector<std::pair<int, int>> places;
    // The first two names are fixed ones without a second number, so the parse starts at index 2;
    // sscanf returns 2 only when both numbers were read.
    for (size_t i = 2; i < names.size(); ++i) {
        int a = 0, b = 0;
        ASSERT_EQ(std::sscanf(names[i].c_str(), "Level_%d_%d", &a, &b), 2) << names[i];
        places.emplace_back(a, b);
    }
    // Pairs compare as numbers, category first: (2, 9) comes before (2, 10), where plain text
    // order would put Level_2_10 first.
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
    startScene("Level_9_1");
    EXPECT_EQ(sceneName(), "Level_9_1");
}

TEST_F(RegistryTest, UnknownSceneIsNullWithALineNamingIt) {
    EXPECT_EQ(game::createSceneByName("Level_8_8"), nullptr);
    auto logs = play::ofKind(rt, "log");
    ASSERT_EQ(logs.size(), 1u);
    // The quotes are part of the text looked for, so the log line must hold the whole name in
    // quotes.
    EXPECT_NE(logs[0].text.find("\"Level_8_8\""), std::string::npos);
    EXPECT_FALSE(game::isSceneRegistered("Level_8_8"));
}

TEST_F(RegistryTest, HomeAndMenuStartDirectlyAsTheirCreateSceneBuildsThem) {
    startScene("HelloWorld");
    EXPECT_EQ(sceneName(), "HelloWorld");
    EXPECT_NE(byImage("Main_Title.png"), nullptr);
    // The menu shows the items of the level in STORE_LEVEL, so it is set before the scene is
    // built; item 3 of level 3 is then on screen.
    STORE_LEVEL = 3;
    startScene("Level_1");
    EXPECT_EQ(sceneName(), "Level_1");
    EXPECT_NE(byImage("Level_3_L3.png"), nullptr);
}

TEST_F(RegistryTest, SharedStateIsSetFromTextWithinWhatTheScenesCanTake) {
    struct Case {
        const char* name;
        const char* value;
        bool ok;
    };
    // The cases run in order on one shared state with no reset between them. A refused value must
    // leave the last accepted one: STORE_LEVEL takes 4, refuses 5 and 0, and is still 4 below.
    const Case cases[] = {
        {"MUSIC", "0", true},        {"MUSIC", "2", false},       {"MUSIC", "on", false},
        {"STORE_LEVEL", "4", true},  {"STORE_LEVEL", "5", false}, {"STORE_LEVEL", "0", false},
        {"STORE_L1", "8", true},     {"STORE_L1", "9", false},    {"STORE_L2", "9", true},
        {"STORE_L3", "3", true},     {"STORE_L4", "2", true},     {"STORE_L4", "3", false},
        {"CHANGE_41", "2", true},    {"VocalSound", "17", true},  {"Idea_Sound", "-1", false},
        {"whichChar", "25", true},   {"whichChar", "26", false},  {"whichColor", "7", true},
        {"whichColor", "8", false},  {"whichColor", "", false},   {"whichColor", "3x", false},
        {"NoSuchThing", "1", false}, {"music", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // Cleared for each case, so the count is its own: one log line for a refusal, none for an
        // accepted value.
        rt.clearRecords();
        EXPECT_EQ(game::setSharedState(c.name, c.value), c.ok);
        EXPECT_EQ(play::ofKind(rt, "log").size(), c.ok ? 0u : 1u);
    }
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(STORE_LEVEL, 4);
    EXPECT_EQ(STORE_L1, 8);
    EXPECT_EQ(STORE_L2, 9);
    EXPECT_EQ(STORE_L3, 3);
    EXPECT_EQ(STORE_L4, 2);
    EXPECT_EQ(CHANGE_41, 2);
    EXPECT_EQ(VocalSound, 17u);
    EXPECT_EQ(Idea_Sound, 0u);
    EXPECT_EQ(whichChar, 25);
    EXPECT_EQ(whichColor, 7);

    game::resetSharedState();
    play::expectSharedStateAtStart();
}

TEST_F(RegistryTest, ChosenStateShapesTheSceneStartedDirectly) {
    ASSERT_TRUE(game::setSharedState("MUSIC", "0"));
    startScene("HelloWorld");
    EXPECT_NE(byImage("Sound_Off_BTN.png"), nullptr);
    // The whole list is compared, so starting with MUSIC at 0 may pause the music but must not
    // play any.
    EXPECT_EQ(play::musicOps(rt), (std::vector<std::string>{"pause"}));
}

TEST_F(RegistryTest, ASceneStartedDirectlyStillHasTheLetterData) {
    // The dictionary has to be empty first, or finding it filled afterwards would not show that
    // starting the scene loaded it.
    ASSERT_EQ(GameDictionary.type(), eng::plist::Value::Type::None);
    startScene("Level_1");
    EXPECT_TRUE(GameDictionary.isDict());
}

// Every activity in this build opens from its menu item and runs a while
// without asking for anything the assets lack.
TEST_F(RegistryTest, EveryActivityInTheBuildOpensFromItsItem) {
    int opened = 0;
    for (int level = 1; level <= 4; ++level)
        for (int n = 1; n <= Level_1::itemsIn(level); ++n) {
            std::string name = Level_1::sceneFor(level, n);
            if (!game::isSceneRegistered(name)) continue;
            SCOPED_TRACE(name + " from item " + std::to_string(n));
            game::resetSharedState();
            // Set after the reset, which would put the level back to its starting value.
            STORE_LEVEL = level;
            startScene("Level_1");
            // Cleared once the menu is up, so the misses checked below come from the tap and the
            // three seconds after it.
            rt.clearRecords();
            tapNode(byImage("Level_" + std::to_string(level) + "_L" + std::to_string(n) + ".png"));
            wait(3);
            EXPECT_EQ(sceneName(), name);
            ++opened;
            ASSERT_TRUE(play::ofKind(rt, "missing").empty()) << play::missingList(rt);
        }
    // With no activity registered the loop checks nothing, so the test reports a skip rather than
    // a pass.
    if (opened == 0) GTEST_SKIP() << "no activity in this build yet";
}
