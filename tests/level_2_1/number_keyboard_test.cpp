// Number keyboard, played on the headless runtime: the computer and its
// thirty keys, the opening voice, what a key press says and shows, a voice
// cut short by the next press, the opening voice under an early press,
// colours that never lose a channel, silence with sound off, leaving by the
// back button or the back key, and a word list too short to build on.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/assets.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"
#include "tests/support/play.h"

using eng::Vec2;
using headless::Record;

namespace {

// True when both axes differ by less than a thousandth of a unit. Positions that pass through
// parent transforms and float sums seldom compare exactly equal, so the layout checks use this
// instead of ==.
bool near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; }

// The index is the number itself: kNames[n] is the word shown for key n, and kNames[0] is the word
// on the screen at opening. That makes 31 entries for thirty keys. The last test writes just the
// first thirty of them to get a list that is one name short.
const char* const kNames[31] = {
    "ZERO",         "ONE",         "TWO",          "THREE",       "FOUR",        "FIVE",       "SIX",
    "SEVEN",        "EIGHT",       "NINE",         "TEN",         "ELEVEN",      "TWELVE",     "THIRTEEN",
    "FOURTEEN",     "FIFTEEN",     "SIXTEEN",      "SEVENTEEN",   "EIGHTEEN",    "NINETEEN",   "TWENTY",
    "TWENTY-ONE",   "TWENTY-TWO",  "TWENTY-THREE", "TWENTY-FOUR", "TWENTY-FIVE", "TWENTY-SIX", "TWENTY-SEVEN",
    "TWENTY-EIGHT", "TWENTY-NINE", "THIRTY"};

class NumberKeyboardTest : public PlayTest {
protected:
    NumberKeyboardTest() : PlayTest(21) {}

    // STORE_L2 is set before the scene is created. No time is advanced here, so each test still
    // has the first second, in which the opening voice is pending, ahead of it.
    void start() {
        STORE_L2 = 1;
        startScene("Level_2_1");
    }
    // Searched for again on each call, since one test opens the scene twice and a kept pointer
    // would belong to the old scene. Gives null when no node has the picture, and onComputer()
    // dereferences the result, so the layout test asserts on it first.
    eng::Node* computer() { return headless::firstByImage(scene(), "Computer.png"); }
    // The computer's children of one kind, in the order they were made.
    template <class T>
    std::vector<T*> onComputer() {
        std::vector<T*> v;
        for (eng::Node* n : computer()->getChildren())
            if (auto* x = dynamic_cast<T*>(n)) v.push_back(x);
        return v;
    }
    // Finds a key by order of creation, not by its digits: key 1 is the first button on the
    // computer and key 30 the last. The index is unchecked, so n must be 1 to 30 and the buttons
    // must exist. A button added to the computer ahead of the keys would shift every number.
    eng::Button* key(int n) { return onComputer<eng::Button>()[size_t(n - 1)]; }
    // The screen's numeral and name: the labels on the computer at z 0.
    eng::Label* screenLabel(int i) {
        std::vector<eng::Label*> v;
        for (eng::Label* l : onComputer<eng::Label>())
            if (l->getLocalZOrder() == 0) v.push_back(l);
        // The digits on the keys are labels on the computer too, but at z 6, so the filter drops
        // them. The numeral has to be made before the name for indexes 0 and 1 to fit. at() throws
        // if a label is absent, which fails the test instead of reading past the end.
        return v.at(size_t(i));
    }
    eng::Label* numeral() { return screenLabel(0); }
    eng::Label* name() { return screenLabel(1); }
    void press(int n) { rt.tap(headless::centreOf(key(n))); }

    // Stops of voices that were started (the first press stops id 0, none).
    std::vector<Record> voicesStopped() {
        std::vector<Record> v;
        for (const Record& r : effects("stop"))
            if (r.id != 0) v.push_back(r);
        return v;
    }
    // Sparkles from earlier presses are included for as long as their nodes stay in the scene, so
    // the count grows with each press and back() is the newest.
    std::vector<eng::Node*> sparkles() { return headless::findByImage(scene(), "Posi_Part.plist"); }
};

TEST_F(NumberKeyboardTest, TheComputerCarriesThirtyKeysInThreeRowsAndShowsZero) {
    start();
    EXPECT_NE(headless::firstByImage(scene(), "L2_BG_1.png"), nullptr);
    ASSERT_NE(computer(), nullptr);
    EXPECT_TRUE(near(computer()->getPosition(), ref(512, 384)));
    // Fatal on purpose: key(n) below indexes this list without a bounds check.
    ASSERT_EQ(onComputer<eng::Button>().size(), 30u);

    struct Row {
        int first;
        float x0, dx, y;
    };
    // Each row gives its first key, that key's x, the step between keys and the shared y. Key 15
    // is the fifth of the second row: x = 161 + 78 * 4 = 473, y = 170. The middle row is set wider
    // than the other two.
    for (Row row : {Row{1, 183, 73, 250}, Row{11, 161, 78, 170}, Row{21, 183, 73, 90}}) {
        for (int n = row.first; n < row.first + 10; ++n) {
            SCOPED_TRACE("key " + std::to_string(n));
            float x = row.x0 + row.dx * float(n - row.first);
            eng::Button* k = key(n);
            EXPECT_TRUE(near(k->getPosition(), {x, row.y}));          // the computer's own coordinates
            EXPECT_TRUE(near(headless::centreOf(k), ref(x, row.y)));  // where the child sees it
            // Six pictures repeat along the keys without restarting at a new row: key 6 gives 5 %
            // 6 + 1 = 6, key 7 gives 1 again, and key 11, the first of the second row, gives 5.
            int pair = (n - 1) % 6 + 1;
            EXPECT_EQ(k->getNormalFile(), "L21_Btn_1_" + std::to_string(pair) + ".png");
            EXPECT_TRUE(k->isTouchEnabled());
            EXPECT_EQ(k->getLocalZOrder(), 5);
            eng::Node* digits = headless::firstByText(computer(), std::to_string(n));
            ASSERT_NE(digits, nullptr);
            // "1".."30" on the keys; the screen's "0" is not among them.
            EXPECT_EQ(digits->getLocalZOrder(), 6);
            EXPECT_TRUE(near(digits->getPosition(), {x, row.y + 5}));
            EXPECT_EQ(digits->getColor(), eng::Color3B::black());
        }
    }
    EXPECT_EQ(numeral()->getString(), "0");
    EXPECT_EQ(name()->getString(), "ZERO");
    EXPECT_TRUE(near(numeral()->getPosition(), {512, 530}));
    EXPECT_TRUE(near(name()->getPosition(), {512, 400}));
    EXPECT_EQ(numeral()->getColor(), eng::Color3B::white());
    EXPECT_EQ(name()->getColor(), eng::Color3B::white());

    auto* back = dynamic_cast<eng::Button*>(headless::firstByImage(scene(), "Back_BTN.png"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(near(back->getPosition(), ref(80, 590)));
    EXPECT_FLOAT_EQ(back->getScaleX(), kBsx);
    // Free play: no counter, no sound button, no popup.
    EXPECT_EQ(headless::firstByImage(scene(), "Sound_On_BTN.png"), nullptr);
    EXPECT_EQ(headless::firstByImage(scene(), "LC_Frame.png"), nullptr);
    EXPECT_EQ(headless::firstByImage(scene(), "Replay_BTN.png"), nullptr);
    auto host = play::ofKind(rt, "host");
    ASSERT_EQ(host.size(), 1u);
    EXPECT_EQ(host[0].name, "bannerEnabled");
}

TEST_F(NumberKeyboardTest, TheNameOfZeroIsSpokenOneSecondAfterOpening) {
    start();
    // The two advances close in on the moment from both sides: nothing may have played by 0.95 s,
    // and exactly one voice by 1.0 s.
    rt.advance(0.95);
    EXPECT_TRUE(effects("play").empty());
    rt.advance(0.05);
    auto v = effects("play");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].file, "L21_S0.mp3");
    EXPECT_NEAR(v[0].t, 1.0, 1e-6);
    // VocalSound holds the id of the latest voice. A key press reads it to know which voice to
    // stop.
    EXPECT_EQ(VocalSound, v[0].id);
}

TEST_F(NumberKeyboardTest, AKeySpeaksShowsAndNamesItsNumberWithASparkle) {
    start();
    rt.advance(1.0);
    // The ends of each row and a few between.
    size_t presses = 0;
    for (int n : {1, 10, 11, 20, 21, 30, 7, 16}) {
        SCOPED_TRACE("key " + std::to_string(n));
        // Read before the press, which overwrites it. In the first round this is the opening
        // voice, started at 1.0 s; after that it is the previous key's voice.
        uint32_t before = VocalSound;
        press(n);
        ++presses;
        auto plays = effects("play", "L21_S");
        EXPECT_EQ(plays.back().file, "L21_S" + std::to_string(n) + ".mp3");
        EXPECT_EQ(VocalSound, plays.back().id);
        auto stops = effects("stop");
        ASSERT_FALSE(stops.empty());
        EXPECT_EQ(stops.back().id, before);  // the last voice is cut short
        EXPECT_EQ(numeral()->getString(), std::to_string(n));
        EXPECT_EQ(name()->getString(), kNames[n]);
        auto s = sparkles();
        ASSERT_EQ(s.size(), presses);
        EXPECT_TRUE(near(s.back()->getPosition(), ref(512, 450)));
        EXPECT_EQ(s.back()->getScaleX(), 1.f);
        EXPECT_EQ(s.back()->getLocalZOrder(), 100);
        rt.advance(0.3);
    }
}

TEST_F(NumberKeyboardTest, TheKeyActsWhenTheFingerLiftsOnIt) {
    start();
    // Past the opening voice at 1 s, so the play count taken below can change only through the
    // touch.
    rt.advance(1.5);
    eng::Button* k = key(12);
    size_t plays = effects("play").size();
    rt.touchDown(headless::centreOf(k));
    // Key 12 uses picture 11 % 6 + 1 = 6. The first number in the file name tells the raised
    // picture (1) from the pressed one (2).
    EXPECT_EQ(k->currentFile(), "L21_Btn_2_6.png");  // held down: the pressed picture
    EXPECT_EQ(effects("play").size(), plays);
    EXPECT_EQ(numeral()->getString(), "0");
    rt.touchUp(headless::centreOf(k));
    EXPECT_EQ(effects("play").back().file, "L21_S12.mp3");
    EXPECT_EQ(numeral()->getString(), "12");
    EXPECT_EQ(k->currentFile(), "L21_Btn_1_6.png");
}

TEST_F(NumberKeyboardTest, TheSameKeyTwiceStartsItsVoiceAgainInNewColours) {
    start();
    rt.advance(1.5);
    press(5);
    uint32_t first = VocalSound;
    // Colours are copied out as values, because the second press recolours these same labels.
    eng::Color3B c1 = numeral()->getColor(), n1 = name()->getColor();
    rt.advance(0.2);
    press(5);
    auto plays = effects("play", "L21_S5.mp3");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(effects("stop").back().id, first);
    EXPECT_NE(VocalSound, first);
    EXPECT_FALSE(numeral()->getColor() == c1);
    EXPECT_FALSE(name()->getColor() == n1);
    // The two labels must also differ from each other, so one colour cannot serve for both.
    EXPECT_FALSE(numeral()->getColor() == name()->getColor());
    auto s = sparkles();
    ASSERT_EQ(s.size(), 2u);  // the second joins the first; neither is removed
    EXPECT_EQ(s[0]->getPosition(), s[1]->getPosition());
    EXPECT_EQ(numeral()->getString(), "5");
}

TEST_F(NumberKeyboardTest, AKeyInTheFirstSecondKeepsSpeakingUnderTheOpeningVoice) {
    start();
    rt.advance(0.5);
    press(3);
    uint32_t three = VocalSound;
    rt.advance(0.5);  // 1 s: the opening voice starts and stops nothing
    auto opening = effects("play", "L21_S0.mp3");
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_TRUE(voicesStopped().empty());
    // The opening voice has taken over VocalSound, so the id of key 3's voice is no longer held
    // there. That is why the next press can stop just the opening voice.
    EXPECT_EQ(VocalSound, opening[0].id);
    press(4);
    // The next press silences the opening voice, not the earlier key's.
    auto stops = voicesStopped();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, opening[0].id);
    EXPECT_NE(stops[0].id, three);
}

TEST_F(NumberKeyboardTest, NoColourChannelIsEverZero) {
    start();
    rt.advance(1.0);
    // Ten rounds of the thirty keys: i = 29 presses key 30 and i = 30 starts again at key 1. With
    // two labels read after each press, 600 colours are checked. A failure prints i, counted from
    // 0.
    for (int i = 0; i < 300; ++i) {
        press(i % 30 + 1);
        for (eng::Label* l : {numeral(), name()}) {
            eng::Color3B c = l->getColor();
            ASSERT_GE(c.r, 1) << i;
            ASSERT_GE(c.g, 1) << i;
            ASSERT_GE(c.b, 1) << i;
        }
    }
}

TEST_F(NumberKeyboardTest, SoundOffChangesTheScreenSilently) {
    MUSIC = 0;
    // A marker value set before the scene opens. If it is still 77 at the end, neither the opening
    // voice nor a key press has stored an id.
    VocalSound = 77;
    start();
    rt.advance(1.5);
    press(30);
    press(9);
    EXPECT_EQ(numeral()->getString(), "9");
    EXPECT_EQ(name()->getString(), "NINE");
    EXPECT_EQ(sparkles().size(), 2u);
    EXPECT_EQ(VocalSound, 77u);
    // Covers stops as well as plays, so the marker id must not have been passed to a stop either.
    EXPECT_TRUE(play::ofKind(rt, "effect").empty());
}

TEST_F(NumberKeyboardTest, BackButtonAndBackKeyLeaveForTheMenu) {
    struct Case {
        const char* name;
        bool button;
        int tapSounds;
    };
    for (Case c : {Case{"back button", true, 1}, Case{"back key", false, 0}}) {
        SCOPED_TRACE(c.name);
        // Each case counts from an empty record: the first scene change is then the entry made by
        // start(), and the second is the departure checked below.
        rt.clearRecords();
        start();
        rt.advance(2.0);
        press(2);
        if (c.button) {
            rt.tap(headless::centreOf(headless::firstByImage(scene(), "Back_BTN.png")));
        } else {
            rt.key(eng::kKeyBack + 1);  // any other key: nothing
            EXPECT_EQ(sceneChanges().size(), 1u);
            rt.key(eng::kKeyBack);
        }
        // A fatal failure inside a helper ends only that helper. This wrapper ends the test too,
        // before sceneChanges()[1] is read.
        ASSERT_NO_FATAL_FAILURE(play::expectLeftToMenuWithAd(rt, 2u));
        EXPECT_EQ(sceneChanges()[1].from, "Level_2_1");
        // Leaving by the button plays the tap sound once; leaving by the key plays none.
        EXPECT_EQ(int(effects("play", "Tap_1.mp3").size()), c.tapSounds);
        rt.advance(1.0);
    }
}

// A word list that cannot name every key: the scene is not built and one
// log line says why.
TEST_F(NumberKeyboardTest, TooFewNumberNamesLeaveTheSceneUnbuilt) {
    namespace fs = std::filesystem;
    fs::path dir = play::tempDir("pw_l21_");
    // The word list is left out here so that the short one written below can take its place among
    // the other assets.
    play::linkAssetsExcept(dir, "Database_1.plist");
    std::string names;
    // Writes ZERO to TWENTY-NINE and stops before THIRTY, so the list is exactly one name under
    // the 31 the scene asks for.
    for (int k = 0; k < 30; ++k) names += std::string("<string>") + kNames[k] + "</string>";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the scene tries to read it.
    std::ofstream(dir / "Database_1.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                               "<key>Level_2</key><dict><key>Numbers</key><array>"
                                            << names << "</array></dict></dict></plist>";
    eng::assets::setRoot(dir.string());
    STORE_L2 = 1;
    // EXPECT rather than ASSERT, so that a failure still reaches the lines that restore the asset
    // root and delete the folder. Later tests in the same process depend on that root.
    EXPECT_EQ(game::createSceneByName("Level_2_1"), nullptr);
    eng::assets::setRoot(eng::assets::defaultRoot());
    fs::remove_all(dir);
    bool logged = false;
    for (const Record& r : play::ofKind(rt, "log"))
        logged |=
            r.text.find("Database_1.plist: Level_2/Numbers: holds 30 names, needs at least 31") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
