// Coin matching, played on the headless runtime: the question (the circle's
// name, the three coins offered, the right one's place), its grow-in, the
// drop test and its tolerance, praise with the coin's spoken name, the sound
// button, the fifteenth coin and the popup, the back key and button, silence
// with sound off, a set of exactly four coins, and a list too short to play.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "engine/assets.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/plist.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"
#include "tests/support/play.h"

using eng::Vec2;
using headless::Record;

namespace {

// Plays the coin matching scene through simulated touches, keys and clock steps, and judges it by
// the node tree and by the records the runtime keeps. start() opens the scene; the fixture's
// lookups then find circle and coins by image prefix and tag, taking the newest match each time,
// because an answered question's nodes can still be in the tree at scale zero. A drop returns the
// time the finger lifts, and the timeline is measured from it: the coin's name at +1 s, praise at
// +3, the next question at +4, open input at +5. Positions match when each axis differs by less
// than 0.001.
bool near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; }

// The coin a picture shows: j in "L2_Item_3_j.png".
int coinOf(const eng::Node* n) {
    // j stays -1 if the file name doesn't fit the pattern. The cast is unchecked, so n must be a
    // sprite; the lookups below ensure that by choosing nodes by image first.
    int set = 0, j = -1;
    std::sscanf(static_cast<const eng::Sprite*>(n)->getFileName().c_str(), "L2_Item_%d_%d.png", &set, &j);
    return j;
}

// Two numberings meet here: a coin's tag is its place on screen, 1 to 3, while the number in its
// picture's file name is its index in the name list, counted from 0.
class CoinMatchingTest : public PlayTest {
protected:
    CoinMatchingTest() : PlayTest(23) {}
    // Indexed by coinOf(), so the order has to be the one in the database the scene reads.
    std::vector<std::string> names;

    void SetUp() override {
        PlayTest::SetUp();
        names = eng::plist::load("Database_1.plist").at("Level_2").at("Coins").strings();
    }

    void start() {
        // Has to be set before the scene is created, since the same global picks the variant of a
        // level 2 scene.
        STORE_L2 = 3;
        startScene("Level_2_3");
    }
    eng::Node* circle() {
        return headless::newest(scene(), [](eng::Node* n) { return headless::imageStartsWith(n, "L23_Circle_"); });
    }
    std::string circleText() { return textOn(circle()); }
    // n is the place, not the coin's index. A dragged coin is raised to z order 2, so asking for
    // at least 1 still finds it in mid-drag.
    eng::Node* coin(int n) {
        return headless::newest(scene(), [n](eng::Node* x) {
            return headless::imageStartsWith(x, "L2_Item_") && x->getTag() == n && x->getLocalZOrder() >= 1;
        });
    }
    // The hit dot at the circle's centre (the drag markers are parked far off).
    eng::Node* targetDot() {
        return headless::newest(scene(), [](eng::Node* n) {
            return headless::imageStartsWith(n, "dott_sprite") && n->getPosition().x < 2000;
        });
    }
    // The circle carries the place of the right coin as its tag, so no picture has to be compared.
    int rightCoin() { return circle()->getTag(); }
    // Place 1 serves as the wrong coin unless it is the right one: right 3 gives 1, right 1 gives
    // 2.
    int wrongCoin() { return rightCoin() == 1 ? 2 : 1; }
    // The offset is measured from the circle's centre, so the default is a perfect hit. The
    // returned time is the moment of lifting, which the timeline checks count from.
    double dropCoin(int n, Vec2 offset = {}) {
        rt.drag(headless::centreOf(coin(n)), circle()->getPosition() + offset, 10);
        return rt.now();
    }
    double answer() {
        // Steps frame by frame so that the drop comes on the first open frame. The limit of 600
        // frames keeps a scene that never opens from hanging the test; the drop is then made
        // anyway and later checks fail.
        for (int i = 0; i < 600 && !open(); ++i) rt.frames(1);
        return dropCoin(rightCoin());
    }
    // The voice file is numbered by the coin's index, not by its place. Call it before the next
    // question is built, because coin() then finds the new coins.
    std::string askedVoice() { return "L23_S" + std::to_string(coinOf(coin(rightCoin()))) + ".mp3"; }
};

TEST_F(CoinMatchingTest, TheCircleNamesOneOfTheThreeCoinsAndTheyGrowIn) {
    start();
    EXPECT_NE(headless::firstByImage(scene(), "L2_BG_3.png"), nullptr);
    EXPECT_EQ(counterText(), "1/15");
    ASSERT_NE(circle(), nullptr);
    EXPECT_TRUE(near(circle()->getPosition(), ref(512, 500)));
    int pick = rightCoin();
    EXPECT_GE(pick, 1);
    EXPECT_LE(pick, 3);
    // The name in the circle is the right picture's coin.
    EXPECT_EQ(circleText(), names[size_t(coinOf(coin(pick)))]);
    // The label is a child of the circle, so its position is in the circle's own coordinates and
    // the centre is half the content size.
    eng::Node* text = headless::firstByText(circle(), circleText());
    eng::Size cs = circle()->getContentSize();
    EXPECT_TRUE(near(text->getPosition(), {cs.width / 2, cs.height / 2}));
    std::set<int> offered;
    const float homeX[3] = {172, 512, 852};
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(near(coin(n)->getPosition(), ref(homeX[n - 1], 180)));
        // A set drops duplicates, so a size of 3 below means three different coins.
        offered.insert(coinOf(coin(n)));
    }
    EXPECT_EQ(offered.size(), 3u);
    EXPECT_TRUE(near(targetDot()->getPosition(), circle()->getPosition()));
    EXPECT_EQ(targetDot()->getLocalZOrder(), -1);

    // Pictures grow from 0.5 s, the circle from 1 s; input opens at 1 s.
    EXPECT_EQ(coin(1)->getScaleX(), 0.f);
    // At exactly 0.5 s the growth is only due to begin, so the scale is still zero.
    rt.advance(0.5);
    EXPECT_EQ(coin(1)->getScaleX(), 0.f);
    EXPECT_FALSE(open());
    rt.advance(0.5);
    for (int n = 1; n <= 3; ++n) EXPECT_FLOAT_EQ(coin(n)->getScaleX(), kBsx);
    // The circle starts at this very moment, hence a small tolerance rather than an exact zero.
    EXPECT_NEAR(circle()->getScaleX(), 0.f, 1e-4);  // just starting to grow
    EXPECT_TRUE(open());
    rt.advance(0.5);
    EXPECT_FLOAT_EQ(circle()->getScaleX(), kBsx);
    EXPECT_FLOAT_EQ(circle()->getScaleY(), kSy);
    // No sound starts a question, and touching a coin says nothing.
    rt.touchDown(headless::centreOf(coin(pick)));
    rt.advance(0.2);
    // Goes through all records since the start, so it covers both the grow-in and the touch that
    // is still held.
    for (const Record& r : rt.records()) EXPECT_NE(r.kind, "effect") << r.file;
    rt.touchUp(headless::centreOf(coin(pick)));
}

// Many fresh scenes, one question each: the asked coin is always offered,
// its place is left, middle or right alike, and every coin gets asked.
TEST_F(CoinMatchingTest, EveryPlaceAndEveryCoinComesUp) {
    std::map<int, int> places, asked;
    // With 600 runs each place is expected 200 times, and the check allows 141 to 259. Each coin
    // must be asked more than 50 times, which a list of twelve or more names could not meet, as
    // 600 / 12 is just 50.
    const int kRuns = 600;
    for (int i = 0; i < kRuns; ++i) {
        start();
        int pick = rightCoin();
        ++places[pick];
        int a = coinOf(coin(pick));
        ++asked[a];
        ASSERT_EQ(circleText(), names[size_t(a)]);
    }
    for (int p = 1; p <= 3; ++p) {
        EXPECT_GT(places[p], kRuns / 3 - 60) << "place " << p;
        EXPECT_LT(places[p], kRuns / 3 + 60) << "place " << p;
    }
    for (size_t j = 0; j < names.size(); ++j) EXPECT_GT(asked[int(j)], 50) << names[j];
}

TEST_F(CoinMatchingTest, ARightDropIsPraisedAndTheCoinsNameSpoken) {
    start();
    rt.advance(1.0);
    // Circle, voice, marker position and place are all noted before the drop, because the lookups
    // move on to the next question once it is built.
    eng::Node* first = circle();
    std::string voice = askedVoice();
    Vec2 dot = targetDot()->getPosition();
    int right = rightCoin();
    double t = dropCoin(right);
    EXPECT_TRUE(near(coin(right)->getPosition(), ref(512, 500)));
    EXPECT_FALSE(open());
    auto sparkle = played("Sparkle_S_3.mp3");
    ASSERT_EQ(sparkle.size(), 1u);
    EXPECT_NEAR(sparkle[0].t, t, 1e-6);
    eng::Node* burst = headless::firstByImage(scene(), "Posi_Part.plist");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPosition(), dot);

    rt.advance(1.0);
    auto name = played("L23_S");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name[0].file, voice);
    EXPECT_NEAR(name[0].t, t + 1, 1e-6);
    EXPECT_NE(headless::firstByImage(scene(), "Comp_Clean.plist"), nullptr);

    rt.advance(2.0);
    auto praise = played("Vocal_S_");
    ASSERT_EQ(praise.size(), 1u);
    EXPECT_NEAR(praise[0].t, t + 3, 1e-6);
    // The counter moves on together with the praise, a second before the next question exists.
    EXPECT_EQ(counterText(), "2/15");
    rt.advance(1.0);  // t + 4: shrunk away, the next question is built
    // The old circle is still in the tree, only shrunk, which is why the saved pointer can be read
    // here.
    EXPECT_EQ(first->getScaleX(), 0.f);
    EXPECT_EQ(coin(right)->getScaleX(), 0.f);
    EXPECT_NE(circle(), first);
    EXPECT_FALSE(open());
    // The new question needs its own second of grow-in, so input opens again at t + 5.
    rt.advance(1.0);
    EXPECT_TRUE(open());
}

TEST_F(CoinMatchingTest, WrongDropsSendTheCoinHomeWithASwipe) {
    start();
    rt.advance(1.5);
    // The markers are the size of "dott_sprite.png" scaled (sx, sy): a drop
    // counts while the two markers still touch.
    Vec2 dot{targetDot()->getBoundingBox().size.width, targetDot()->getBoundingBox().size.height};
    // Each gesture looks its coins up when it runs. A wrong drop keeps the question, so all four
    // cases play on the same one, in this order.
    struct Case {
        const char* name;
        std::function<void()> gesture;
    };
    std::vector<Case> cases = {
        {"tap on the right coin", [&] { rt.tap(headless::centreOf(coin(rightCoin()))); }},
        {"wrong coin into the circle", [&] { dropCoin(wrongCoin()); }},
        {"right coin just beside the circle",
         [&] {
             // Two markers of equal size touch while their centres are less than one width apart.
             // If the width were 20, an offset of 20.5 would leave a gap of 0.5 and miss.
             dropCoin(rightCoin(), {dot.x + 0.5f, 0});
         }},
        {"right coin just below the circle",
         [&] {
             dropCoin(rightCoin(), {0, -(dot.y + 0.5f)});
         }},
    };
    size_t swipes = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Homes are read before the gesture, to compare with after it.
        Vec2 home = coin(rightCoin())->getPosition(), wrongHome = coin(wrongCoin())->getPosition();
        c.gesture();
        // Records are never cleared between cases, so the expected count grows by one with each
        // gesture, the plain tap included.
        EXPECT_EQ(played("Swipe_S.mp3").size(), ++swipes);
        EXPECT_TRUE(played("Sparkle_S_3.mp3").empty());
        EXPECT_TRUE(open());
        EXPECT_EQ(coin(rightCoin())->getPosition(), home);
        EXPECT_EQ(coin(wrongCoin())->getPosition(), wrongHome);
        EXPECT_EQ(counterText(), "1/15");
    }
    // Markers still touching, a little less than a marker away: right.
    dropCoin(rightCoin(), {dot.x - 0.5f, dot.y - 0.5f});
    EXPECT_EQ(played("Sparkle_S_3.mp3").size(), 1u);
    EXPECT_EQ(played("Swipe_S.mp3").size(), swipes);
}

TEST_F(CoinMatchingTest, TheLowerNumberedCoinWinsWhenTwoOverlap) {
    start();
    rt.advance(1.0);
    Vec2 p1 = coin(1)->getPosition();
    // Puts both coins under the same finger; which one follows the move shows which was picked.
    coin(2)->setPosition(p1);
    rt.touchDown(p1);
    rt.touchMove(p1 + Vec2{0, 40});
    EXPECT_TRUE(near(coin(1)->getPosition(), p1 + Vec2{0, 40}));
    EXPECT_EQ(coin(2)->getPosition(), p1);
    // The coin is raised while it is held, so this is checked before the finger lifts.
    EXPECT_EQ(coin(1)->getLocalZOrder(), 2);
    rt.touchUp(p1 + Vec2{0, 40});
}

TEST_F(CoinMatchingTest, TheSoundButtonSpeaksTheNameOnlyWhileTheQuestionIsOpen) {
    start();
    eng::Button* b = button("Sound_On_BTN.png");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(near(b->getPosition(), ref(950, 500)));
    rt.advance(0.5);
    rt.tap(headless::centreOf(b));  // still building: nothing
    EXPECT_TRUE(played("L23_S").empty());
    EXPECT_EQ(b->getOpacity(), 255);
    rt.advance(0.5);
    rt.tap(headless::centreOf(b));
    auto v = played("L23_S");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].file, askedVoice());
    EXPECT_EQ(b->getOpacity(), 150);
    EXPECT_FALSE(b->isTouchEnabled());
    EXPECT_TRUE(played("Tap_").empty());
    // The spoken name must not cut off another sound.
    for (const Record& r : rt.records()) EXPECT_NE(r.op, "stop");
    // The button is resting now, so this tap must not add a second voice.
    rt.tap(headless::centreOf(b));
    EXPECT_EQ(played("L23_S").size(), 1u);
    rt.advance(1.0);
    EXPECT_EQ(b->getOpacity(), 255);
    EXPECT_TRUE(b->isTouchEnabled());
    double t = dropCoin(rightCoin());
    // The waits are given as absolute times, with the current clock subtracted, so steps already
    // taken don't add up to an error.
    rt.advance(t + 0.5 - rt.now());
    rt.tap(headless::centreOf(b));  // praising: nothing
    EXPECT_EQ(played("L23_S").size(), 1u);
    EXPECT_EQ(b->getOpacity(), 255);
}

TEST_F(CoinMatchingTest, TheFifteenthCoinBringsThePopupAndTheLastCoinsStay) {
    start();
    double t = 0;
    for (int q = 1; q <= 15; ++q) {
        // Waits here as well as in answer(), because the counter is to be read while the question
        // is open.
        for (int i = 0; i < 600 && !open(); ++i) rt.frames(1);
        EXPECT_EQ(counterText(), std::to_string(q) + "/15");
        t = answer();
    }
    // Saved now so that the final check looks at these very nodes.
    std::vector<eng::Node*> last = {circle(), coin(1), coin(2), coin(3)};
    rt.advance(t + 3 - rt.now());
    auto well = played("Welldone.mp3");
    ASSERT_EQ(well.size(), 1u);
    EXPECT_NEAR(well[0].t, t + 3, 1e-6);
    // One praise for each of the first fourteen answers; the fifteenth gets "Welldone.mp3" in its
    // place.
    EXPECT_EQ(played("Vocal_S_").size(), 14u);
    EXPECT_FALSE(headless::popupShown(scene()));
    // Brackets the popup's moment: absent at t + 4.95, shown at t + 5.
    rt.advance(1.95);
    EXPECT_FALSE(headless::popupShown(scene()));
    rt.advance(0.05);
    EXPECT_TRUE(headless::popupShown(scene()));
    rt.advance(1.0);
    EXPECT_EQ(counterText(), "15/15");
    for (eng::Node* n : last) EXPECT_GT(n->getScaleX(), 0.f);

    // Counted before the taps, so that the back button and key are shown to cause no change under
    // the popup.
    size_t changes = sceneChanges().size();
    rt.tap(headless::centreOf(button("Back_BTN.png")));
    rt.key(eng::kKeyBack);
    rt.advance(0.5);
    EXPECT_EQ(sceneChanges().size(), changes);

    rt.tap(headless::centreOf(button("Replay_BTN.png")));
    auto c = sceneChanges();
    ASSERT_EQ(c.size(), changes + 1);
    EXPECT_EQ(c.back().from, "Level_2_3");
    EXPECT_EQ(c.back().to, "Level_2_3");
    EXPECT_FLOAT_EQ(c.back().fade, 0.5f);
    // One tap sound in the whole run, the replay button's, so the ignored back button was silent
    // too.
    EXPECT_EQ(played("Tap_1.mp3").size(), 1u);
    rt.advance(1.0);
    EXPECT_EQ(counterText(), "1/15");
}

TEST_F(CoinMatchingTest, HomeOnThePopupLeadsHome) {
    start();
    for (int q = 1; q <= 15; ++q) answer();
    rt.advance(6.0);
    ASSERT_TRUE(headless::popupShown(scene()));
    rt.tap(headless::centreOf(button("Home_BTN.png")));
    auto c = sceneChanges();
    EXPECT_EQ(c.back().to, "HelloWorld");
    EXPECT_FLOAT_EQ(c.back().fade, 0.5f);
}

TEST_F(CoinMatchingTest, BackKeyWaitsForTheNextQuestionWhileTheBackButtonWorks) {
    start();
    rt.advance(0.5);
    rt.key(eng::kKeyBack);  // still building
    double t = answer();
    // Falls in the praise, before the counter moves, and in the next question's grow-in; the key
    // must do nothing in each.
    for (double at : {0.5, 2.0, 4.5}) {
        rt.advance(t + at - rt.now());
        rt.key(eng::kKeyBack);
    }
    EXPECT_EQ(sceneChanges().size(), 1u) << "only the start of the scene";
    // Just past t + 5, when input opens and the key works again.
    rt.advance(t + 5.05 - rt.now());
    ASSERT_TRUE(open());
    rt.key(eng::kKeyBack + 1);  // another key: nothing
    EXPECT_EQ(sceneChanges().size(), 1u);
    rt.key(eng::kKeyBack);
    // A fatal failure inside the helper would only leave the helper; the wrapper ends this test as
    // well.
    ASSERT_NO_FATAL_FAILURE(play::expectLeftToMenuWithAd(rt, 2u));
    EXPECT_TRUE(played("Tap_1.mp3").empty());
    EXPECT_EQ(rt.records().back().name, "showInterstitial");
}

TEST_F(CoinMatchingTest, TheBackButtonLeavesDuringPraise) {
    start();
    double t = answer();
    rt.advance(t + 1.5 - rt.now());
    rt.tap(headless::centreOf(button("Back_BTN.png")));
    ASSERT_NO_FATAL_FAILURE(play::expectLeftToMenuWithAd(rt, 2u));
    EXPECT_EQ(played("Tap_1.mp3").size(), 1u);
    // Runs the clock to t + 4.5, beyond the t + 3 at which the praise would have been spoken.
    rt.advance(3.0);
    EXPECT_TRUE(played("Vocal_S_").empty()) << "the old scene's praise never comes";
}

TEST_F(CoinMatchingTest, SoundOffRunsTheSameTimelineSilently) {
    MUSIC = 0;
    start();
    rt.advance(1.0);
    eng::Button* b = button("Sound_On_BTN.png");
    rt.tap(headless::centreOf(b));
    EXPECT_EQ(b->getOpacity(), 150);  // it still dims
    // Would be a wrong drop with a swipe if sound were on.
    rt.tap(headless::centreOf(coin(wrongCoin())));
    double t = 0;
    for (int q = 1; q <= 3; ++q) t = answer();
    rt.advance(t + 5 - rt.now());
    EXPECT_TRUE(open());
    EXPECT_EQ(counterText(), "4/15");
    for (const Record& r : rt.records()) EXPECT_NE(r.kind, "effect") << r.file;
}

// The coin list comes from a database of the test's own, next to the game's
// other assets.
class CoinListTest : public CoinMatchingTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        CoinMatchingTest::SetUp();
        // The base class has by now read its names from the regular database; the folder gets
        // links to all assets but that one, leaving its name free for writeCoins().
        dir = play::tempDir("pw_l23_");
        play::linkAssetsExcept(dir, "Database_1.plist");
    }
    void TearDown() override {
        // The asset root goes back to the default before the folder it points to is deleted.
        eng::assets::setRoot(eng::assets::defaultRoot());
        std::filesystem::remove_all(dir);
        CoinMatchingTest::TearDown();
    }
    // Call it before the scene is created. Names are written as they are, so they must not contain
    // XML markup characters.
    void writeCoins(const std::vector<std::string>& coins) {
        std::ofstream out(dir / "Database_1.plist");
        out << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Level_2</key><dict><key>Coins</key><array>";
        for (auto& c : coins) out << "<string>" << c << "</string>";
        out << "</array></dict></dict></plist>";
        // Closed explicitly so the whole text is on disk before the root is switched to this
        // folder.
        out.close();
        eng::assets::setRoot(dir.string());
        names = coins;
    }
};

TEST_F(CoinListTest, WithFourCoinsThreeAreOfferedAndOneSitsOut) {
    writeCoins({"1 CENT", "5 CENTS", "10 CENTS", "25 CENTS"});
    std::map<int, int> leftOut;
    // Each scene leaves out exactly one of four coins, so 120 scenes give about 30 turns each if
    // the choice is even; more than 10 is asked for.
    for (int i = 0; i < 120; ++i) {
        start();
        std::set<int> offered;
        for (int n = 1; n <= 3; ++n) offered.insert(coinOf(coin(n)));
        ASSERT_EQ(offered.size(), 3u);
        int a = coinOf(coin(rightCoin()));
        EXPECT_EQ(circleText(), names[size_t(a)]);
        for (int j = 0; j < 4; ++j)
            if (!offered.count(j)) ++leftOut[j];
    }
    for (int j = 0; j < 4; ++j) EXPECT_GT(leftOut[j], 10) << "coin " << j << " is never left out";
}

TEST_F(CoinListTest, FewerThanFourCoinsLeaveTheSceneUnbuilt) {
    // Three names would fill the three places, yet the scene requires a fourth.
    writeCoins({"1 CENT", "5 CENTS", "10 CENTS"});
    STORE_L2 = 3;
    // Created directly rather than through start(), since a null scene is the expected result and
    // there is nothing to show.
    EXPECT_EQ(game::createSceneByName("Level_2_3"), nullptr);
    bool logged = false;
    for (const Record& r : rt.records())
        logged |= r.kind == "log" &&
                  r.text.find("Database_1.plist: Level_2/Coins: holds 3 names, needs at least 4") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
