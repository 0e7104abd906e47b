// Letter pairs, played on the headless runtime: the questions' letters and
// rows, drawing a line, right and wrong lines with their sounds and shakes,
// the hidden markers deciding a join, the two-step praise, the end of the
// thirtieth question, leaving, and silence with sound off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "engine/button.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"
#include "tests/support/play.h"

using eng::Vec2;
using headless::Record;

namespace {

const Vec2 kEmptySpace{568, 320};  // between the two columns

// Touches come through the view's scale, so a point lands within a hair.
bool near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; }

// One pair with everything that belongs to it, found on the screen once.
struct Pair {
    eng::Sprite* capital;
    eng::Sprite* capitalMarker;
    eng::Sprite* small;
    eng::Sprite* smallMarker;
    eng::DrawNode* line;
    std::string capitalText() const { return labelOf(capital)->getString(); }
    std::string smallText() const { return labelOf(small)->getString(); }
    int place() const { return capitalText()[0] - 'A' + 1; }  // in the alphabet
};

class LetterPairsTest : public PlayTest {
protected:
    LetterPairsTest() : PlayTest(33) {}
    std::vector<Pair> pairs;

    // Boxes and markers are made in pair order: capital box, its marker,
    // small box, its marker, line.
    void start() {
        startScene("Level_3_3");
        auto boxes = inArrival([](eng::Node* n) { return headless::imageStartsWith(n, "L26_Box_"); });
        auto markers = inArrival([](eng::Node* n) { return headless::imageStartsWith(n, "dott_sprite"); });
        auto lines = inArrival([](eng::Node* n) { return as<eng::DrawNode>(n) != nullptr; });
        ASSERT_EQ(boxes.size(), 8u);
        ASSERT_EQ(markers.size(), 8u);
        ASSERT_EQ(lines.size(), 4u);
        pairs.clear();
        for (size_t i = 0; i < 4; ++i)
            pairs.push_back({as<eng::Sprite>(boxes[2 * i]), as<eng::Sprite>(markers[2 * i]),
                             as<eng::Sprite>(boxes[2 * i + 1]), as<eng::Sprite>(markers[2 * i + 1]),
                             as<eng::DrawNode>(lines[i])});
    }
    bool joined(const Pair& p) { return p.capital->getTag() == 0; }
    // Draws a line from the capital letter to a point in ten moves; returns
    // the time the finger lifts.
    double drawTo(const Pair& p, Vec2 to) {
        rt.drag(p.capital->getPosition(), to, 10);
        return rt.now();
    }
    double join(const Pair& p) { return drawTo(p, p.small->getPosition()); }
    // Waits for the question and joins all four pairs; the time of the last join.
    double answer() {
        waitOpen();
        double t = 0;
        for (const Pair& p : pairs)
            if (!joined(p)) t = join(p);
        return t;
    }

    int count(const std::string& image) { return int(headless::findByImage(scene(), image).size()); }
    bool offScreen(const eng::Node* n) { return n->getPositionX() > 1e6f && n->getPositionY() > 1e6f; }
};

TEST_F(LetterPairsTest, EveryQuestionShowsFourLettersInTwoColumnsOrderedApart) {
    start();
    EXPECT_EQ(rt.records().front().name, "HideBanner");
    EXPECT_EQ(button("Back_BTN.png")->getPosition(), ref(80, 600));
    EXPECT_EQ(button("Sound_On_BTN.png"), nullptr);
    ASSERT_NE(headless::firstByImage(scene(), "L2_BG_7.png"), nullptr);
    for (const Pair& p : pairs) {
        const eng::TextStyle& big = labelOf(p.capital)->style();
        const eng::TextStyle& little = labelOf(p.small)->style();
        EXPECT_EQ(big.fontSize, 80.f);
        EXPECT_EQ(little.fontSize, 70.f);
        EXPECT_TRUE(big.shadow && big.outlineWidth == 1);
        EXPECT_EQ(labelOf(p.capital)->getPosition(), Vec2(55, 55)) << "in the middle of its box";
    }

    const std::set<float> rows{ref(0, 580).y, ref(0, 420).y, ref(0, 260).y, ref(0, 100).y};
    int sameRow = 0;
    std::set<std::string> letters, designs;
    for (int q = 1; q <= 30; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        waitOpen();
        EXPECT_EQ(counterText(), std::to_string(q) + "/30");
        std::set<std::string> shown;
        std::set<float> capitalRows, smallRows;
        for (size_t i = 0; i < pairs.size(); ++i) {
            const Pair& p = pairs[i];
            std::string c = p.capitalText();
            ASSERT_EQ(c.size(), 1u);
            EXPECT_TRUE(c[0] >= 'A' && c[0] <= 'Z') << c;
            EXPECT_EQ(p.smallText(), std::string(1, char(std::tolower(c[0]))));
            shown.insert(c);
            letters.insert(c);
            designs.insert(p.capital->getFileName());
            designs.insert(p.small->getFileName());
            EXPECT_EQ(p.capital->getTag(), int(i) + 1);
            EXPECT_EQ(p.small->getTag(), int(i) + 1);
            EXPECT_FLOAT_EQ(p.capital->getPositionX(), ref(272, 0).x);
            EXPECT_FLOAT_EQ(p.small->getPositionX(), ref(784, 0).x);
            capitalRows.insert(p.capital->getPositionY());
            smallRows.insert(p.small->getPositionY());
            if (p.capital->getPositionY() == p.small->getPositionY()) ++sameRow;
            EXPECT_EQ(p.capitalMarker->getPosition(), p.capital->getPosition());
            EXPECT_EQ(p.smallMarker->getPosition(), p.small->getPosition());
            EXPECT_EQ(p.capital->getScaleX(), kBsx);
            EXPECT_EQ(p.small->getScaleY(), kSy);
            EXPECT_EQ(p.smallMarker->getScaleX(), kSx);
            EXPECT_EQ(p.smallMarker->getLocalZOrder(), -1);
            EXPECT_TRUE(p.line->segments().empty());
        }
        EXPECT_EQ(shown.size(), 4u) << "four different letters";
        EXPECT_EQ(capitalRows, rows);
        EXPECT_EQ(smallRows, rows);
        answer();
    }
    // The columns are shuffled apart, so a pair sometimes shares a row.
    EXPECT_GT(sameRow, 0);
    EXPECT_LT(sameRow, 30 * 4);
    EXPECT_GT(letters.size(), 20u);
    EXPECT_EQ(designs.size(), 12u) << "box designs 1 to 12";
}

TEST_F(LetterPairsTest, ALineFollowsTheFingerFromTheCapitalLetter) {
    start();
    waitOpen();
    const Pair& p = pairs[2];
    Vec2 from = p.capital->getPosition();
    rt.touchDown(from + Vec2{10, 5});
    ASSERT_EQ(played("Tap_3.mp3").size(), 1u);
    rt.advance(0.2);
    EXPECT_NEAR(p.capital->getScaleX(), 0.8f * kBsx, 1e-4);  // the box bounces
    for (Vec2 q : {Vec2{400, 300}, Vec2{500, 250}, Vec2{620, 200}}) {
        rt.touchMove(q);
        ASSERT_EQ(p.line->segments().size(), 1u) << "the line is drawn anew on every move";
        const auto& s = p.line->segments()[0];
        EXPECT_EQ(s.a, from);
        EXPECT_EQ(s.b, q);
        EXPECT_EQ(s.width, 10.f);
        EXPECT_EQ(s.color, (eng::Color4F{0, 0, 1, 1}));
        EXPECT_EQ(p.capitalMarker->getPosition(), q);
    }
    rt.advance(0.2);
    EXPECT_NEAR(p.capital->getScaleX(), kBsx, 1e-4);
    for (const Pair& o : pairs) {
        if (&o != &p) {
            EXPECT_TRUE(o.line->segments().empty());
        }
    }
    rt.touchUp(kEmptySpace);
}

TEST_F(LetterPairsTest, ARightLineSpeaksTheLetterAndStays) {
    start();
    waitOpen();
    const Pair& p = pairs[1];
    VocalSound = 777;  // a voice of an earlier scene
    Vec2 lift = p.small->getPosition() + Vec2{20, -10};
    double t = drawTo(p, lift);

    auto voices = played("Alphabet_");
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].file, "Alphabet_" + std::to_string(p.place()) + ".mp3");
    EXPECT_NEAR(voices[0].t, t, 1e-9);
    EXPECT_TRUE(effects("stop", "").empty()) << "the letter stops no other sound";
    EXPECT_EQ(VocalSound, 777u);

    EXPECT_EQ(p.capital->getTag(), 0);
    EXPECT_EQ(p.small->getTag(), 0);
    EXPECT_TRUE(offScreen(p.capitalMarker));
    EXPECT_TRUE(offScreen(p.smallMarker));
    ASSERT_EQ(count("Posi_Part.plist"), 1);
    eng::Node* sparkle = headless::firstByImage(scene(), "Posi_Part.plist");
    EXPECT_EQ(sparkle->getPosition(), p.small->getPosition());
    EXPECT_EQ(sparkle->getLocalZOrder(), 100);
    ASSERT_EQ(p.line->segments().size(), 1u);
    EXPECT_TRUE(near(p.line->segments()[0].b, lift)) << "the line ends where the finger lifted";
    EXPECT_TRUE(open());
    EXPECT_TRUE(played("Sparkle_S_3.mp3").empty());
}

TEST_F(LetterPairsTest, WrongLinesVanishAndShakeOnlyTheSmallBoxUnderTheFinger) {
    start();
    waitOpen();
    const Pair& joinedPair = pairs[3];
    join(joinedPair);
    const Pair& p = pairs[0];
    struct Case {
        const char* name;
        std::function<void()> gesture;
        const Pair* shaken;  // the box that shakes with the buzzer, or none
    };
    std::vector<Case> cases = {
        {"lifted over empty space", [&] { drawTo(p, kEmptySpace); }, nullptr},
        {"lifted over another letter's small box", [&] { drawTo(p, pairs[1].small->getPosition()); }, &pairs[1]},
        {"lifted over a small box already joined", [&] { drawTo(p, joinedPair.small->getPosition()); }, &joinedPair},
        {"a tap on the capital letter", [&] { rt.tap(p.capital->getPosition()); }, nullptr},
        // The marker under the finger never left the capital letter.
        {"pressed on the capital letter and lifted over its small box without a move",
         [&] {
             rt.touchDown(p.capital->getPosition());
             rt.touchUp(p.small->getPosition());
         },
         &p},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt.advance(1.0);
        rt.clearRecords();
        c.gesture();
        std::vector<std::string> files;
        for (const Record& r : played()) files.push_back(r.file);
        std::vector<std::string> expected{"Tap_3.mp3"};
        if (c.shaken) expected.push_back("Wrong_Sound.mp3");
        EXPECT_EQ(files, expected);
        rt.advance(0.05);
        for (const Pair& o : pairs) EXPECT_EQ(o.small->getRotation() < 0, &o == c.shaken) << "box " << o.smallText();
        for (const Pair& o : pairs) EXPECT_EQ(o.capital->getRotation(), 0.f);
        rt.advance(0.3);
        for (const Pair& o : pairs) EXPECT_EQ(o.small->getRotation(), 0.f);
        EXPECT_TRUE(p.line->segments().empty());
        EXPECT_EQ(p.capitalMarker->getPosition(), p.capital->getPosition());
        EXPECT_EQ(p.capital->getTag(), 1);
        EXPECT_EQ(p.small->getTag(), 1);
        EXPECT_EQ(joinedPair.small->getTag(), 0);
        EXPECT_TRUE(offScreen(joinedPair.smallMarker)) << "a join never counts twice";
        EXPECT_EQ(joinedPair.line->segments().size(), 1u);
        EXPECT_TRUE(open());
    }
    EXPECT_EQ(counterText(), "1/30");
}

TEST_F(LetterPairsTest, TheHiddenMarkersDecideHowCloseTheLineMustEnd) {
    start();
    waitOpen();
    // Two markers meet while their centres are less than one marker apart.
    eng::Rect marker = pairs[0].smallMarker->getBoundingBox();
    Vec2 reach{marker.size.width, marker.size.height};
    eng::Size box = pairs[0].small->getBoundingBox().size;
    struct Case {
        const char* name;
        size_t pair;
        Vec2 offset;
        bool joins;
    };
    for (Case c : {Case{"beyond the reach, right", 0, {reach.x + 2, 0}, false},
                   Case{"beyond the reach, below", 0, {0, -reach.y - 2}, false},
                   Case{"on the box's corner", 1, {box.width / 2 - 2, box.height / 2 - 2}, true},
                   Case{"beside the box, within the reach", 2, {reach.x - 2, 0}, true}}) {
        SCOPED_TRACE(c.name);
        const Pair& p = pairs[c.pair];
        rt.clearRecords();
        drawTo(p, p.small->getPosition() + c.offset);
        EXPECT_EQ(joined(p), c.joins);
        EXPECT_EQ(played("Alphabet_").size(), c.joins ? 1u : 0u);
        EXPECT_TRUE(played("Wrong_Sound.mp3").empty()) << "no small box under the finger shakes";
        rt.advance(0.5);
    }
    // With these pictures the marker is larger than half the box, so a line
    // that ends anywhere on the matching box joins it.
    EXPECT_GT(reach.x, box.width / 2);
    EXPECT_GT(reach.y, box.height / 2);
}

TEST_F(LetterPairsTest, AJoinedCapitalLetterCannotStartANewLine) {
    start();
    waitOpen();
    const Pair& p = pairs[0];
    Vec2 lift = p.small->getPosition();
    join(p);
    rt.advance(1.0);
    rt.clearRecords();
    rt.drag(p.capital->getPosition(), pairs[1].small->getPosition(), 10);
    EXPECT_TRUE(played().empty()) << "not even the tap sound";
    ASSERT_EQ(p.line->segments().size(), 1u);
    EXPECT_TRUE(near(p.line->segments()[0].b, lift));
    for (const Pair& o : pairs) EXPECT_EQ(o.small->getRotation(), 0.f);
}

TEST_F(LetterPairsTest, ASecondFingerLeavesTheLineBeingDrawnAlone) {
    start();
    waitOpen();
    const Pair& a = pairs[0];
    const Pair& b = pairs[1];
    rt.touchDown(a.capital->getPosition(), 0);
    rt.touchMove(kEmptySpace, 0);
    rt.touchDown(b.capital->getPosition(), 1);
    rt.touchMove(b.small->getPosition(), 1);
    rt.touchUp(b.small->getPosition(), 1);
    EXPECT_EQ(played("Tap_3.mp3").size(), 1u);
    EXPECT_TRUE(b.line->segments().empty());
    EXPECT_FALSE(joined(b));
    ASSERT_EQ(a.line->segments().size(), 1u);
    EXPECT_TRUE(near(a.line->segments()[0].b, kEmptySpace)) << "the first line still follows the first finger";
    rt.touchMove(a.small->getPosition(), 0);
    rt.touchUp(a.small->getPosition(), 0);
    EXPECT_TRUE(joined(a));
}

TEST_F(LetterPairsTest, TheBuzzerCutsTheLastBuzzerAndIsKept) {
    start();
    waitOpen();
    VocalSound = 555;
    drawTo(pairs[0], pairs[1].small->getPosition());
    auto stops = effects("stop", "");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, 555u);
    uint32_t buzzer = VocalSound;
    ASSERT_EQ(played("Wrong_Sound.mp3").back().id, buzzer);
    drawTo(pairs[0], pairs[2].small->getPosition());  // at once, while it still sounds
    stops = effects("stop", "Wrong_Sound.mp3");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, buzzer);
    uint32_t second = VocalSound;
    double t = answer();
    rt.advance(t + 1 - rt.now());
    EXPECT_EQ(played("Vocal_S_").size(), 1u);
    EXPECT_EQ(VocalSound, second) << "neither the letters nor the praise are kept as the last voice";
}

TEST_F(LetterPairsTest, FourJoinsBringTheTwoStepPraiseAndTheNextQuestion) {
    start();
    double t = answer();
    std::string firstLetters;
    for (const Pair& p : pairs) firstLetters += p.capitalText();
    EXPECT_FALSE(open());
    auto sparkle = played("Sparkle_S_3.mp3");
    ASSERT_EQ(sparkle.size(), 1u);
    EXPECT_NEAR(sparkle[0].t, t, 1e-9);
    ASSERT_EQ(count("Comp_Clean.plist"), 1);
    eng::Node* clean = headless::firstByImage(scene(), "Comp_Clean.plist");
    EXPECT_EQ(clean->getPosition(), ref(512, 384));
    EXPECT_EQ(clean->getScaleX(), kSx);
    EXPECT_EQ(count("Posi_Part.plist"), 4) << "one at each small box, none for the praise";

    // The back key sleeps until the next question opens.
    auto backKeyAt = [&](double at) {
        rt.advance(t + at - rt.now());
        rt.key(eng::kKeyBack);
    };
    backKeyAt(0.5);
    rt.advance(t + 0.95 - rt.now());
    for (const Pair& p : pairs) EXPECT_EQ(p.line->segments().size(), 1u) << "the lines stay until the praise";
    EXPECT_EQ(counterText(), "1/30");
    rt.advance(0.05);  // t + 1
    auto praise = played("Vocal_S_");
    ASSERT_EQ(praise.size(), 1u);
    EXPECT_NEAR(praise[0].t, t + 1, 1e-6);
    EXPECT_EQ(counterText(), "2/30");
    for (const Pair& p : pairs) EXPECT_TRUE(p.line->segments().empty());
    backKeyAt(1.5);
    for (const Pair& p : pairs) EXPECT_LT(p.small->getScaleX(), kBsx);  // shrinking away

    rt.advance(t + 2.02 - rt.now());  // the next question is built into the same boxes
    std::string letters;
    for (const Pair& p : pairs) {
        EXPECT_GT(p.capital->getTag(), 0);
        EXPECT_EQ(p.capital->getScaleX(), 0.f);
        letters += p.capitalText();
    }
    EXPECT_NE(letters, firstLetters);
    EXPECT_FALSE(open());
    backKeyAt(2.5);
    rt.advance(t + 3.02 - rt.now());
    EXPECT_TRUE(open());
    EXPECT_EQ(sceneChanges().size(), 1u) << "only the start of the scene";
    EXPECT_TRUE(played("Welldone.mp3").empty());
}

TEST_F(LetterPairsTest, AfterTheThirtiethQuestionThePopupComesAndReplayStartsAgain) {
    start();
    double t = 0;
    for (int q = 1; q <= 30; ++q) t = answer();
    EXPECT_EQ(counterText(), "30/30");
    rt.advance(t + 0.99 - rt.now());
    EXPECT_TRUE(played("Welldone.mp3").empty());
    rt.advance(0.01);
    auto well = played("Welldone.mp3");
    ASSERT_EQ(well.size(), 1u);
    EXPECT_NEAR(well[0].t, t + 1, 1e-6);
    EXPECT_EQ(played("Vocal_S_").size(), 29u) << "no praise voice after the last question";
    for (const Pair& p : pairs) EXPECT_EQ(p.line->segments().size(), 1u);

    rt.key(eng::kKeyBack);
    rt.advance(t + 2.9 - rt.now());
    rt.key(eng::kKeyBack);
    EXPECT_EQ(sceneChanges().size(), 1u);
    eng::Button* back = button("Back_BTN.png");
    EXPECT_TRUE(back->isTouchEnabled());
    EXPECT_FALSE(headless::popupShown(scene()));
    rt.advance(t + 3.0 - rt.now());
    EXPECT_TRUE(headless::popupShown(scene()));
    EXPECT_FALSE(back->isTouchEnabled());
    EXPECT_EQ(counterText(), "30/30");
    rt.advance(1.0);
    rt.tap(back->getPosition());
    rt.key(eng::kKeyBack);
    EXPECT_EQ(sceneChanges().size(), 1u);

    rt.tap(headless::centreOf(button("Replay_BTN.png")));
    auto c = sceneChanges();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c.back().from, "Level_3_3");
    EXPECT_EQ(c.back().to, "Level_3_3");
    EXPECT_FLOAT_EQ(c.back().fade, 0.5f);
}

TEST_F(LetterPairsTest, TheBackButtonLeavesDuringTheShowerAndTheBackKeyWhileAnswering) {
    struct Case {
        const char* name;
        bool lastQuestion;
        std::function<void()> leave;
        const char* sound;
    };
    std::vector<Case> cases = {
        {"back button in the shower", true, [&] { rt.tap(button("Back_BTN.png")->getPosition()); }, "Tap_1.mp3"},
        {"back key while a question is open", false, [&] { rt.key(eng::kKeyBack); }, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt.clearRecords();
        start();
        if (c.lastQuestion) {
            double t = 0;
            for (int q = 1; q <= 30; ++q) t = answer();
            rt.advance(t + 2 - rt.now());
        } else {
            waitOpen();
        }
        c.leave();
        ASSERT_NO_FATAL_FAILURE(play::expectLeftToMenuWithAd(rt, 2u));
        EXPECT_EQ(played("Tap_1.mp3").size(), c.sound ? 1u : 0u);
        rt.advance(1.0);
    }
}

TEST_F(LetterPairsTest, SoundOffRunsTheSameQuestionsSilently) {
    MUSIC = 0;
    VocalSound = 4242;
    start();
    waitOpen();
    drawTo(pairs[0], pairs[1].small->getPosition());
    rt.advance(0.05);
    EXPECT_LT(pairs[1].small->getRotation(), 0.f) << "the box still shakes";
    double t = answer();
    rt.advance(t + 3.02 - rt.now());
    EXPECT_TRUE(open());
    EXPECT_EQ(counterText(), "2/30");
    for (const Record& r : rt.records()) EXPECT_NE(r.kind, "effect") << r.op << " " << r.file;
    EXPECT_EQ(VocalSound, 4242u);
}

}  // namespace
