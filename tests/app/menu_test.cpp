// The category menu: its grids, the routing of every item, what an item tap
// writes before the activity is built, and the ways home.
#include <map>
#include <memory>
#include <stdexcept>

#include "app/GameState.h"
#include "app/Level_1.h"
#include "engine/assets.h"
#include "engine/button.h"
#include "engine/particles.h"
#include "engine/plist.h"
#include "tests/support/play.h"

namespace {

// Stands in for an activity: remembers the selections it saw while built.
struct Seen {
    int l1, l2, l3, l4;
};
// One entry for each Probe scene built. SetUp empties it, and a test that counts builds in a loop
// must empty it each round.
std::vector<Seen> g_seen;

class Probe : public eng::Layer {
public:
    // The selections are recorded when the factory is called, before the layer is made, so a
    // selection written any later shows up as its old value.
    static eng::Scene* createScene() {
        g_seen.push_back({STORE_L1, STORE_L2, STORE_L3, STORE_L4});
        return eng::Scene::createWithLayer(eng::makeNode<Probe>());
    }
};

eng::Scene* cannotBeBuilt() { return nullptr; }
eng::Scene* throwsOnBadData() {
    // The list holds only the key A, so asking for B throws and the return is not reached. The
    // message names the file and the key, which is what the test looks for in the log.
    eng::plist::parseText("<plist><dict><key>A</key><string>x</string></dict></plist>", "Broken.plist").at("B");
    return nullptr;
}

// Swaps the factory of one scene name for the length of a test.
class SwapScene {
public:
    // registerScene gives back the factory it replaces. name_ is declared before old_ and so is
    // set first; the call must read name_, because the parameter has already been moved from.
    SwapScene(std::string name, game::SceneFactory f) : name_(std::move(name)), old_(game::registerScene(name_, f)) {}
    // Runs on an early return from a failed ASSERT too, so a swapped factory does not leak into
    // the next test.
    ~SwapScene() { game::registerScene(name_, old_); }

private:
    std::string name_;
    game::SceneFactory old_;
};

// Where each of today's items sits; what it opens is the menu's routes'
// (Level_1::routes()).
struct Item {
    int level, n;
    eng::Vec2 ref;
};
// Positions are in reference units and go through fromReference before they are compared with a
// node. Within a category n runs from 1 without gaps, since n - 1 is used as an index into the
// computed positions.
const Item kItems[] = {
    {1, 1, {270, 450}}, {1, 2, {570, 450}}, {1, 3, {870, 450}}, {1, 4, {270, 240}}, {1, 5, {570, 240}},
    {1, 6, {870, 240}}, {1, 7, {420, 30}},  {1, 8, {720, 30}},  {2, 1, {270, 450}}, {2, 2, {570, 450}},
    {2, 3, {870, 450}}, {2, 4, {270, 240}}, {2, 5, {570, 240}}, {2, 6, {870, 240}}, {2, 7, {270, 30}},
    {2, 8, {570, 30}},  {2, 9, {870, 30}},  {3, 1, {340, 350}}, {3, 2, {790, 350}}, {3, 3, {565, 50}},
    {4, 1, {340, 200}}, {4, 2, {790, 200}},
};

// Every routed item of every category, in menu order.
struct Routed {
    int level, n;
    std::string scene;
};
std::vector<Routed> routedItems() {
    std::vector<Routed> v;
    // A route covers a range of items with both ends included: firstItem 2 and lastItem 4 give
    // three entries, all with the same scene.
    for (const Level_1::Route& r : Level_1::routes())
        for (int n = r.firstItem; n <= r.lastItem; ++n) v.push_back({r.level, n, r.scene});
    return v;
}

// picture(2, 7) is "Level_2_L7.png", while voice(2, 7) is "LS_L2_7.mp3": the L stands before the
// item in one and before the category in the other.
std::string picture(int level, int n) { return "Level_" + std::to_string(level) + "_L" + std::to_string(n) + ".png"; }
std::string voice(int level, int n) { return "LS_L" + std::to_string(level) + "_" + std::to_string(n) + ".mp3"; }

}  // namespace

class MenuTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        g_seen.clear();
    }
    void openMenu(int level) {
        // The category has to be written before the scene is built, as the menu takes its items
        // from it.
        STORE_LEVEL = level;
        startScene("Level_1");
        // Drops what building the menu recorded, so that a test sees only what its own taps and
        // keys cause.
        rt.clearRecords();
    }
    // Found by its picture, so this is null when the open menu has no such item.
    eng::Button* item(int level, int n) { return button(picture(level, n)); }
};

TEST_F(MenuTest, EveryCategoryPlacesItsItemsAsTheTableSays) {
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        openMenu(level);
        for (const Item& it : kItems) {
            if (it.level != level) continue;
            SCOPED_TRACE(it.n);
            eng::Button* b = item(level, it.n);
            ASSERT_NE(b, nullptr);
            eng::Vec2 at = headless::Runtime::fromReference(it.ref);
            EXPECT_NEAR(b->getPositionX(), at.x, 1e-3);
            EXPECT_NEAR(b->getPositionY(), at.y, 1e-3);
            EXPECT_EQ(b->getAnchorPoint(), (eng::Vec2{0.5f, 0.f}));
            EXPECT_FLOAT_EQ(b->getScaleX(), kSx);  // pictures take sx, not the button scale
            EXPECT_FLOAT_EQ(b->getScaleY(), kSy);
            EXPECT_EQ(b->getLocalZOrder(), 0);
            EXPECT_TRUE(b->isTouchEnabled());
            EXPECT_TRUE(headless::isSeen(b));
        }
        // The table proves only that its own items are there; this proves there is no further one.
        // Category 1 has 8 items, so "Level_1_L9.png" must not be found.
        EXPECT_EQ(byImage(picture(level, Level_1::itemsIn(level) + 1)), nullptr);
        // The same table, as the menu computes it.
        auto computed = Level_1::itemPositions(level);
        ASSERT_EQ(int(computed.size()), Level_1::itemsIn(level));
        for (const Item& it : kItems) {
            if (it.level != level) continue;
            EXPECT_EQ(computed[size_t(it.n - 1)], it.ref) << it.n;
        }
    }
}

TEST_F(MenuTest, BackgroundParticlesAndHomeButtonSitWhereTheyShould) {
    openMenu(1);
    const play::Placement cases[] = {
        {"Select_BG.png", {512, 0}, kSx, kSy, 0},
        {"BG_Part.plist", {512, 768}, kSx, kSy, 1},
        {"Home_BTN.png", {80, 600}, kBsx, kSy, 10},
    };
    for (const auto& c : cases) expectPlaced(c);
    EXPECT_EQ(byImage("Select_BG.png")->getAnchorPoint(), (eng::Vec2{0.5f, 0.f}));
}

TEST_F(MenuTest, BuildingTheMenuHidesTheBanner) {
    STORE_LEVEL = 2;
    // Not openMenu, which would clear the very HideBanner call this test looks for.
    startScene("Level_1");
    EXPECT_EQ(play::hostCalls(rt), (std::vector<std::string>{"HideBanner"}));
}

TEST_F(MenuTest, RoutingTableNamesAnActivityForEveryItem) {
    for (const Routed& it : routedItems()) {
        EXPECT_EQ(Level_1::sceneFor(it.level, it.n), it.scene) << it.level << "/" << it.n;
        EXPECT_TRUE(game::isSceneRegistered(it.scene)) << it.scene;
    }
    for (int level = 1; level <= 4; ++level) {
        EXPECT_GT(Level_1::itemsIn(level), 0) << level;
        for (int n = 1; n <= Level_1::itemsIn(level); ++n)
            EXPECT_NE(Level_1::sceneFor(level, n), "") << level << "/" << n;  // no gaps in a category
        // Items count from 1, so both 0 and one past the last give an empty name, as does a
        // category that does not exist.
        EXPECT_EQ(Level_1::sceneFor(level, 0), "");
        EXPECT_EQ(Level_1::sceneFor(level, Level_1::itemsIn(level) + 1), "");
    }
    EXPECT_EQ(Level_1::sceneFor(5, 1), "");
    EXPECT_EQ(Level_1::itemsIn(5), 0);
}

TEST_F(MenuTest, EveryItemWritesItsSelectionBeforeItsActivityIsBuilt) {
    for (const Routed& it : routedItems()) {
        SCOPED_TRACE(std::to_string(it.level) + "/" + std::to_string(it.n));
        // Replaces the item's real activity, so that the tap builds a Probe and the round depends
        // on the menu alone.
        SwapScene probe(it.scene, &Probe::createScene);
        STORE_L1 = STORE_L2 = STORE_L3 = STORE_L4 = 99;  // nothing a tap could write
        // All rounds share one fixture, so the entry of the round before has to go or the count of
        // one below would fail.
        g_seen.clear();
        openMenu(it.level);
        // Kept from before the tap: the burst belongs to the outgoing menu, whatever scene() gives
        // once the change has begun.
        eng::Node* menu = scene();
        eng::Button* b = item(it.level, it.n);
        ASSERT_NE(b, nullptr);
        tapNode(b);

        ASSERT_EQ(g_seen.size(), 1u);
        // The leading 0 only fills index 0, so that seen[l] is STORE_L and the same number.
        // Tapping item 3 of category 2 must give 99, 3, 99, 99 for l from 1 to 4.
        const int seen[5] = {0, g_seen[0].l1, g_seen[0].l2, g_seen[0].l3, g_seen[0].l4};
        for (int l = 1; l <= 4; ++l) EXPECT_EQ(seen[l], l == it.level ? it.n : 99) << "STORE_L" << l;

        auto scenes = play::sceneChanges(rt);
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_EQ(scenes[0].from, "Level_1");
        // The change carries the name of the scene that was built, not the name its factory is
        // registered under.
        EXPECT_EQ(scenes[0].to, "Probe");
        EXPECT_FLOAT_EQ(scenes[0].fade, 1.f);
        // The name is spoken first, and keeps playing into the activity.
        EXPECT_EQ(play::effectsPlayed(rt), (std::vector<std::string>{voice(it.level, it.n)}));

        // The sparkle burst at the foot of the picture, over everything.
        auto bursts = headless::findByImage(menu, "Char_Change_Part.plist");
        ASSERT_EQ(bursts.size(), 1u);
        EXPECT_EQ(bursts[0]->getPosition(), b->getPosition());
        EXPECT_EQ(bursts[0]->getLocalZOrder(), 100);
        EXPECT_FLOAT_EQ(bursts[0]->getScaleX(), kSx);
        EXPECT_FLOAT_EQ(bursts[0]->getScaleY(), kSy);

        // Outlasts the fade of one second, so the next round does not start in the middle of a
        // transition.
        wait(1.1);
        EXPECT_EQ(sceneName(), "Probe");
        // The EXPECT checks above do not stop the loop; this ends it at the first item that fails
        // instead of repeating the failure for the rest.
        ASSERT_FALSE(HasFailure());
    }
}

TEST_F(MenuTest, AnItemWhoseActivityIsNotInTheBuildSpeaksBouncesAndTheMenuStays) {
    // Registering a null factory leaves the route in place but nothing to build, as in a build
    // without that activity.
    SwapScene none("Level_2_7", nullptr);
    openMenu(2);
    eng::Button* b = item(2, 7);
    ASSERT_NE(b, nullptr);
    // The second round shows that the item still takes a tap and bounces again after the first one
    // led nowhere.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        rt.clearRecords();
        tapNode(b);
        EXPECT_EQ(play::effectsPlayed(rt), (std::vector<std::string>{"LS_L2_7.mp3"}));
        EXPECT_TRUE(play::sceneChanges(rt).empty());
        EXPECT_TRUE(b->isTouchEnabled());
        // The bounce takes 0.2 s up to 1.05 times the picture's own scale and 0.2 s back, so it is
        // checked at its peak and at its end.
        wait(0.2);
        EXPECT_NEAR(b->getScaleX(), 1.05f * kSx, 1e-4);
        EXPECT_NEAR(b->getScaleY(), 1.05f * kSy, 1e-4);
        wait(0.2);
        EXPECT_NEAR(b->getScaleX(), kSx, 1e-4);
        EXPECT_NEAR(b->getScaleY(), kSy, 1e-4);
        EXPECT_EQ(sceneName(), "Level_1");
        EXPECT_FALSE(eng::Director::get().isInTransition());
        EXPECT_TRUE(headless::findByImage(scene(), "Char_Change_Part.plist").empty());
    }
    // Everything else still works.
    tapNode(byImage("Home_BTN.png"));
    wait(1.1);
    EXPECT_EQ(sceneName(), "HelloWorld");
}

TEST_F(MenuTest, AnActivityThatCannotBeBuiltLeavesTheMenuWorking) {
    struct Case {
        const char* what;
        game::SceneFactory factory;
        const char* logged;
    };
    const Case cases[] = {
        {"factory gives nothing", &cannotBeBuilt, "Level_2_4 cannot be built"},
        {"bad data", &throwsOnBadData, "Broken.plist: B: no such key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwapScene broken("Level_2_4", c.factory);
        openMenu(2);
        // Item 5 leads to Level_2_4: scene numbers do not always follow item numbers, so the scene
        // to break is found from the routes, not from the item.
        tapNode(item(2, 5));
        // Longer than an activity's fade, so a change that had started by mistake would be over
        // and show in the scene's name.
        wait(1.5);
        EXPECT_EQ(sceneName(), "Level_1");
        EXPECT_TRUE(play::sceneChanges(rt).empty());
        bool logged = false;
        // Searches every log record for a part of its text, so other log lines and their order do
        // not matter.
        for (const auto& r : play::ofKind(rt, "log")) logged = logged || r.text.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged);
        EXPECT_TRUE(headless::findByImage(scene(), "Char_Change_Part.plist").empty());
        // Another item still opens its activity.
        SwapScene probe("Level_2_1", &Probe::createScene);
        // Tapped while the broken factory is still registered and without opening the menu again,
        // so it is the same menu that must still work.
        tapNode(item(2, 1));
        wait(1.1);
        EXPECT_EQ(sceneName(), "Probe");
    }
}

TEST_F(MenuTest, WithSoundOffAnItemOpensSilently) {
    SwapScene probe("Level_4_2", &Probe::createScene);
    // This switch also silences the spoken names, which are played as effects. It is set before
    // the menu is built.
    MUSIC = 0;
    openMenu(4);
    tapNode(item(4, 2));
    EXPECT_TRUE(play::effectsPlayed(rt).empty());
    EXPECT_EQ(play::sceneChanges(rt).size(), 1u);
    // Only the sound is left out; the selection is still written.
    EXPECT_EQ(STORE_L4, 2);
}

TEST_F(MenuTest, HomeButtonTapsBouncesAndFadesInOneSecond) {
    openMenu(3);
    eng::Node* home = byImage("Home_BTN.png");
    ASSERT_NE(home, nullptr);
    tapNode(home);
    EXPECT_EQ(play::effectsPlayed(rt), (std::vector<std::string>{"Tap_3.mp3"}));
    auto scenes = play::sceneChanges(rt);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].to, "HelloWorld");
    EXPECT_FLOAT_EQ(scenes[0].fade, 1.f);
    // 0.9 s and then 1.1 s after the tap lie on either side of the one second fade, so a shorter
    // or longer one fails.
    wait(0.9);
    EXPECT_TRUE(eng::Director::get().isInTransition());
    wait(0.2);
    EXPECT_FALSE(eng::Director::get().isInTransition());
    EXPECT_EQ(sceneName(), "HelloWorld");
}

TEST_F(MenuTest, BackKeyFadesHomeInHalfASecondSilently) {
    openMenu(1);
    rt.key(42);  // not the back key
    EXPECT_TRUE(play::sceneChanges(rt).empty());
    rt.key(eng::kKeyBack);
    auto scenes = play::sceneChanges(rt);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].to, "HelloWorld");
    EXPECT_FLOAT_EQ(scenes[0].fade, 0.5f);
    EXPECT_TRUE(play::effectsPlayed(rt).empty());
    // Just over the half second fade; a fade as long as the home button's would still be running.
    wait(0.6);
    EXPECT_EQ(sceneName(), "HelloWorld");
}

TEST_F(MenuTest, AnUnknownCategoryGivesAnEmptyMenuThatStillLeadsHome) {
    STORE_LEVEL = 7;
    startScene("Level_1");
    // rfind from position 0 matches only at the start, so any node whose description begins with
    // "Level_7_" would be found, whatever its item number.
    EXPECT_TRUE(
        headless::findAll(scene(), [](eng::Node* n) { return n->describe().rfind("Level_7_", 0) == 0; }).empty());
    bool logged = false;
    // Only the tag is checked, so the wording of the message may change.
    for (const auto& r : play::ofKind(rt, "log")) logged = logged || r.tag == "Level_1";
    EXPECT_TRUE(logged);
    tapNode(byImage("Home_BTN.png"));
    wait(1.1);
    EXPECT_EQ(sceneName(), "HelloWorld");
}

TEST_F(MenuTest, MenuIsRebuiltFromTheCategoryAlone) {
    openMenu(3);
    tapNode(byImage("Home_BTN.png"));
    wait(1.1);
    // The category now comes from the home screen's own button and not from openMenu, so the whole
    // way from one menu to another is played.
    tapNode(byImage("Main_Btn_4.png"));
    wait(0.6);
    ASSERT_EQ(sceneName(), "Level_1");
    EXPECT_NE(item(4, 1), nullptr);
    EXPECT_NE(item(4, 2), nullptr);
    // Nothing of category 3, opened first, may be left in the new menu.
    EXPECT_EQ(item(3, 1), nullptr);
}

// --- files that come in parts (the browser version's packs) ------------------

namespace {

// A delivery whose parts are here, on their way or unavailable as a test says.
struct Parts : eng::assets::Delivery {
    std::map<std::string, eng::assets::PartState> states;
    // asked and unavailableSaid grow with each call, so their sizes show repeats; preferred keeps
    // only the latest list.
    std::vector<std::string> asked, preferred, unavailableSaid;
    std::vector<bool> held;  // each time the background download was held (true) or let go
    eng::assets::PartState state(const std::string& part) override {
        auto it = states.find(part);
        // A part no test has named counts as here, so a test sets only the parts it is about and
        // other items open at once.
        return it == states.end() ? eng::assets::PartState::Here : it->second;
    }
    void ask(const std::string& part) override { asked.push_back(part); }
    float progress(const std::string&) override { return 0.5f; }
    void prefer(const std::vector<std::string>& parts) override { preferred = parts; }
    bool coming(const std::string&) override { return false; }
    void sayUnavailable(const std::string& part) override { unavailableSaid.push_back(part); }
    void holdBackground(bool on) override { held.push_back(on); }
};

}  // namespace

class MenuPartsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        auto owned = std::make_unique<Parts>();
        // The engine owns the delivery from the next line on; this plain pointer lets the test
        // change states and read the calls, and is good only until TearDown replaces the delivery.
        parts = owned.get();
        eng::assets::setDelivery(std::move(owned));
    }
    void TearDown() override {
        eng::assets::setDelivery(nullptr);
        MenuTest::TearDown();
    }
    // Counts the star pictures in the current scene: the waiting ring has 12, and 0 means that it
    // is gone.
    size_t stars() { return headless::findByImage(scene(), "particle_star.png").size(); }
    Parts* parts = nullptr;
};

TEST_F(MenuPartsTest, AMenuAsksForItsOwnItemsFirst) {
    openMenu(3);
    // A part is named by category and item, and the list follows the order of the items.
    EXPECT_EQ(parts->preferred, (std::vector<std::string>{"item-3-1", "item-3-2", "item-3-3"}));
}

TEST_F(MenuPartsTest, AnItemWhosePartIsComingWaitsPressedUnderARingThenOpens) {
    SwapScene probe("Level_2_3", &Probe::createScene);
    parts->states["item-2-3"] = eng::assets::PartState::Coming;
    openMenu(2);
    eng::Button* b = item(2, 3);
    tapNode(b);
    EXPECT_EQ(parts->asked, (std::vector<std::string>{"item-2-3"}));
    EXPECT_EQ(play::effectsPlayed(rt), (std::vector<std::string>{"LS_L2_3.mp3"}));  // the name, at once
    // Far longer than the bounce of 0.4 s, so a scale still at 1.05 means the item is held pressed
    // and not merely bouncing.
    wait(1.0);
    EXPECT_EQ(sceneName(), "Level_1");
    EXPECT_TRUE(g_seen.empty()) << "the activity is not built before its files are here";
    EXPECT_NEAR(b->getScaleX(), 1.05f * kSx, 1e-4) << "still pressed";
    EXPECT_EQ(stars(), 12u);
    tapNode(b);  // a second tap on the waiting item changes nothing
    EXPECT_EQ(parts->asked.size(), 1u);

    // Nothing tells the menu of this change: it has to ask for the state again by itself, and must
    // do so within the 0.15 s that follow.
    parts->states["item-2-3"] = eng::assets::PartState::Here;
    wait(0.15);
    auto scenes = play::sceneChanges(rt);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].to, "Probe");
    EXPECT_FLOAT_EQ(scenes[0].fade, 1.f);
    // The activity is built as soon as the part is here, while the fade has only begun, and the
    // selection is already written by then.
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].l2, 3);
    EXPECT_EQ(stars(), 0u);
}

TEST_F(MenuPartsTest, AnUnavailablePartIsSaidOnceAndTheRestOfTheMenuPlays) {
    SwapScene probe("Level_1_1", &Probe::createScene);
    parts->states["item-1-3"] = eng::assets::PartState::Coming;
    openMenu(1);
    eng::Button* vehicles = item(1, 3);
    tapNode(vehicles);
    wait(0.5);
    // The part fails after the wait has begun, so the menu must take down the ring and release the
    // item, not just refuse a tap.
    parts->states["item-1-3"] = eng::assets::PartState::Unavailable;
    wait(0.5);
    EXPECT_EQ(parts->unavailableSaid, (std::vector<std::string>{"item-1-3"}));
    EXPECT_EQ(stars(), 0u);
    EXPECT_NEAR(vehicles->getScaleX(), kSx, 1e-4) << "no longer pressed";
    EXPECT_EQ(sceneName(), "Level_1");
    wait(2.0);
    EXPECT_EQ(parts->unavailableSaid.size(), 1u) << "said once";
    // Another item, already here, opens as ever.
    tapNode(item(1, 1));
    wait(1.1);
    EXPECT_EQ(sceneName(), "Probe");
}

TEST_F(MenuPartsTest, WhileAnItemWaitsTheBackKeyAndTheHomeButtonGoHome) {
    for (bool backKey : {true, false}) {
        SCOPED_TRACE(backKey ? "back key" : "home button");
        // Set in each round, because the round before ended with the part here.
        parts->states["item-4-2"] = eng::assets::PartState::Coming;
        openMenu(4);
        tapNode(item(4, 2));
        wait(0.5);
        if (backKey)
            rt.key(eng::kKeyBack);
        else
            tapNode(byImage("Home_BTN.png"));
        // Covers both ways home: half a second of fade by the back key and one second by the
        // button.
        wait(1.1);
        EXPECT_EQ(sceneName(), "HelloWorld");
        // The part arrives only once the menu has been left; a wait that outlived its menu would
        // now open the activity over the home screen.
        parts->states["item-4-2"] = eng::assets::PartState::Here;
        wait(0.5);
        EXPECT_EQ(sceneName(), "HelloWorld") << "the waiting item does not open later";
    }
}

TEST_F(MenuPartsTest, TheBackgroundDownloadWaitsWhileAnActivityPlaysAndGoesOnAtHomeAndInTheMenu) {
    SwapScene probe("Level_1_1", &Probe::createScene);
    startScene("HelloWorld");
    // Each entry is one call: the home screen makes the first, letting the download go on, and the
    // menu adds a second, also false.
    EXPECT_EQ(parts->held, (std::vector<bool>{false}));
    parts->states["item-1-1"] = eng::assets::PartState::Coming;
    openMenu(1);
    EXPECT_EQ(parts->held, (std::vector<bool>{false, false}));
    tapNode(item(1, 1));
    wait(0.5);
    // The size is checked, not just the last value, so that even a needless call during the wait
    // would fail.
    EXPECT_EQ(parts->held.size(), 2u) << "a menu waiting for an item's files still lets the rest come";
    parts->states["item-1-1"] = eng::assets::PartState::Here;
    wait(0.15);
    // The Probe makes no such call itself, so the true comes from the opening of the activity, and
    // it is there before the fade is over.
    EXPECT_EQ(parts->held, (std::vector<bool>{false, false, true})) << "held as the activity opens";
    wait(1.1);
    EXPECT_EQ(sceneName(), "Probe");
    openMenu(1);
    EXPECT_EQ(parts->held.back(), false) << "back in the menu, the rest comes again";
}
