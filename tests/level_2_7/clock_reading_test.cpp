// Clock reading, played on the headless runtime: the questions' hours and
// rows, drawing a line, right and wrong joins with their sounds and shakes,
// the hit area wider than the card, the two-step praise, the end of the
// thirtieth question, and silence with sound off.
#include <gtest/gtest.h>

#include <algorithm>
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

// One clock with everything that belongs to it, found on the screen once.
struct Pair {
    eng::Sprite* clock;
    eng::Sprite* tracer;
    eng::Sprite* card;
    eng::Sprite* hit;
    eng::DrawNode* line;
    int hour() const {
        int h = 0;
        std::sscanf(clock->getFileName().c_str(), "L27_Watch_%d.png", &h);
        return h;
    }
    std::string cardText() const { return textOn(card); }
};

class ClockReadingTest : public PlayTest {
protected:
    ClockReadingTest() : PlayTest(11) {}
    std::vector<Pair> pairs;

    void start() {
        STORE_L2 = 7;
        startScene("Level_2_7");
        auto clocks = inArrival([](eng::Node* n) { return headless::imageStartsWith(n, "L27_Watch_"); });
        auto cards = inArrival(
            [](eng::Node* n) { return headless::imageStartsWith(n, "L27_Time_") && n->getLocalZOrder() == 1; });
        auto hits = inArrival(
            [](eng::Node* n) { return headless::imageStartsWith(n, "L27_Time_") && n->getLocalZOrder() == -1; });
        auto tracers = inArrival([](eng::Node* n) { return headless::imageStartsWith(n, "dott_sprite"); });
        auto lines = inArrival([](eng::Node* n) { return as<eng::DrawNode>(n) != nullptr; });
        ASSERT_EQ(clocks.size(), 4u);
        ASSERT_EQ(cards.size(), 4u);
        ASSERT_EQ(hits.size(), 4u);
        ASSERT_EQ(tracers.size(), 4u);
        ASSERT_EQ(lines.size(), 4u);
        pairs.clear();
        for (size_t i = 0; i < 4; ++i)
            pairs.push_back({as<eng::Sprite>(clocks[i]), as<eng::Sprite>(tracers[i]), as<eng::Sprite>(cards[i]),
                             as<eng::Sprite>(hits[i]), as<eng::DrawNode>(lines[i])});
    }
    bool joined(const Pair& p) { return p.clock->getTag() == 0; }
    // Draws a line from the clock to a point in ten moves; returns the time
    // the finger lifts.
    double drawTo(const Pair& p, Vec2 to) {
        rt.drag(p.clock->getPosition(), to, 10);
        return rt.now();
    }
    double join(const Pair& p) { return drawTo(p, p.card->getPosition()); }
    // Waits for the question and joins all four clocks; the time of the last join.
    double answer() {
        waitOpen();
        double t = 0;
        for (const Pair& p : pairs)
            if (!joined(p)) t = join(p);
        return t;
    }
    const Pair& other(const Pair& p) { return &p == &pairs[0] ? pairs[1] : pairs[0]; }

    int count(const std::string& image) { return int(headless::findByImage(scene(), image).size()); }
    bool offScreen(const eng::Node* n) { return n->getPositionX() > 1e6f && n->getPositionY() > 1e6f; }
};

TEST_F(ClockReadingTest, EveryQuestionShowsFourHoursInTwoColumnsOrderedApart) {
    start();
    EXPECT_EQ(rt.records().front().name, "HideBanner");
    eng::Button* back = button("Back_BTN.png");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPosition(), ref(80, 600));
    EXPECT_EQ(button("Sound_On_BTN.png"), nullptr);

    const std::set<float> rows{ref(0, 580).y, ref(0, 420).y, ref(0, 260).y, ref(0, 100).y};
    int sameRow = 0, repeatedHour = 0;
    std::set<int> lastHours;
    for (int q = 1; q <= 30; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        waitOpen();
        EXPECT_EQ(counterText(), std::to_string(q) + "/30");
        std::set<int> hours, styles;
        std::set<float> clockRows, cardRows;
        for (const Pair& p : pairs) {
            int h = p.hour();
            EXPECT_GE(h, 1);
            EXPECT_LE(h, 12);
            hours.insert(h);
            EXPECT_EQ(p.cardText(), std::to_string(h) + ":00");
            int style = 0;
            std::sscanf(p.card->getFileName().c_str(), "L27_Time_%d.png", &style);
            styles.insert(style);
            EXPECT_FLOAT_EQ(p.clock->getPositionX(), ref(272, 0).x);
            EXPECT_FLOAT_EQ(p.card->getPositionX(), ref(784, 0).x);
            clockRows.insert(p.clock->getPositionY());
            cardRows.insert(p.card->getPositionY());
            if (p.clock->getPositionY() == p.card->getPositionY()) ++sameRow;
            EXPECT_EQ(p.tracer->getPosition(), p.clock->getPosition());
            EXPECT_EQ(p.hit->getPosition(), p.card->getPosition());
            EXPECT_EQ(p.clock->getScaleX(), kBsx);
            EXPECT_EQ(p.card->getScaleX(), kBsx);
            EXPECT_EQ(p.hit->getScaleX(), kSx);
            EXPECT_EQ(p.hit->getScaleY(), kSy);
            EXPECT_TRUE(p.line->segments().empty());
        }
        EXPECT_EQ(hours.size(), 4u) << "four different hours";
        EXPECT_EQ(styles, (std::set<int>{1, 2, 3, 4}));
        EXPECT_EQ(clockRows, rows);
        EXPECT_EQ(cardRows, rows);
        for (int h : hours) repeatedHour += int(lastHours.count(h));
        lastHours = hours;
        answer();
    }
    // The columns are shuffled apart, so a pair sometimes shares a row; hours
    // come back from one question to the next.
    EXPECT_GT(sameRow, 0);
    EXPECT_LT(sameRow, 30 * 4);
    EXPECT_GT(repeatedHour, 0);
}

TEST_F(ClockReadingTest, ALineFollowsTheFingerFromTheClock) {
    start();
    waitOpen();
    const Pair& p = pairs[2];
    Vec2 from = p.clock->getPosition();
    rt.touchDown(from + Vec2{10, 5});
    ASSERT_EQ(played("Tap_3.mp3").size(), 1u);
    rt.advance(0.2);
    EXPECT_NEAR(p.clock->getScaleX(), 0.8f * kBsx, 1e-4);  // the clock bounces
    for (Vec2 q : {Vec2{400, 300}, Vec2{500, 250}, Vec2{620, 200}}) {
        rt.touchMove(q);
        ASSERT_EQ(p.line->segments().size(), 1u) << "the line is drawn anew on every move";
        const auto& s = p.line->segments()[0];
        EXPECT_EQ(s.a, from);
        EXPECT_EQ(s.b, q);
        EXPECT_EQ(s.width, 10.f);
        EXPECT_EQ(s.color, (eng::Color4F{0, 0, 1, 1}));
        EXPECT_EQ(p.tracer->getPosition(), q);
    }
    rt.advance(0.2);
    EXPECT_NEAR(p.clock->getScaleX(), kBsx, 1e-4);
    for (const Pair& o : pairs) {
        if (&o != &p) {
            EXPECT_TRUE(o.line->segments().empty());
        }
    }
    rt.touchUp(kEmptySpace);
}

TEST_F(ClockReadingTest, ARightJoinSpeaksTheHourAndKeepsTheLine) {
    start();
    waitOpen();
    const Pair& p = pairs[1];
    VocalSound = 777;  // a voice of an earlier scene
    Vec2 lift = p.card->getPosition() + Vec2{30, -10};
    double t = drawTo(p, lift);

    auto voices = played("L27_S");
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].file, "L27_S" + std::to_string(p.hour()) + ".mp3");
    EXPECT_NEAR(voices[0].t, t, 1e-9);
    EXPECT_EQ(VocalSound, voices[0].id);
    auto stops = effects("stop", "");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, 777u);

    EXPECT_EQ(p.clock->getTag(), 0);
    EXPECT_EQ(p.card->getTag(), 0);
    EXPECT_TRUE(offScreen(p.tracer));
    EXPECT_TRUE(offScreen(p.hit));
    ASSERT_EQ(count("Posi_Part.plist"), 1);
    EXPECT_EQ(headless::firstByImage(scene(), "Posi_Part.plist")->getPosition(), p.card->getPosition());
    ASSERT_EQ(p.line->segments().size(), 1u);
    EXPECT_TRUE(near(p.line->segments()[0].b, lift)) << "the line ends where the finger lifted";
    EXPECT_TRUE(open());
    EXPECT_TRUE(played("Sparkle_S_3.mp3").empty());
}

TEST_F(ClockReadingTest, WrongJoinsClearTheLineAndShakeOnlyTheCardUnderTheFinger) {
    start();
    waitOpen();
    const Pair& joinedPair = pairs[3];
    join(joinedPair);
    const Pair& p = pairs[0];
    struct Case {
        const char* name;
        std::function<void()> gesture;
        const Pair* shaken;  // the card that shakes with the buzzer, or none
    };
    std::vector<Case> cases = {
        {"lifted over empty space", [&] { drawTo(p, kEmptySpace); }, nullptr},
        {"lifted over another clock's card", [&] { drawTo(p, pairs[1].card->getPosition()); }, &pairs[1]},
        {"lifted over a card already joined", [&] { drawTo(p, joinedPair.card->getPosition()); }, &joinedPair},
        {"a tap on the clock", [&] { rt.tap(p.clock->getPosition()); }, nullptr},
        // The dot under the finger never left the clock.
        {"pressed on the clock and lifted over its own card without a move",
         [&] {
             rt.touchDown(p.clock->getPosition());
             rt.touchUp(p.card->getPosition());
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
        for (const Pair& o : pairs) EXPECT_EQ(o.card->getRotation() < 0, &o == c.shaken) << "card of hour " << o.hour();
        rt.advance(0.3);
        for (const Pair& o : pairs) EXPECT_EQ(o.card->getRotation(), 0.f);
        EXPECT_TRUE(p.line->segments().empty());
        EXPECT_EQ(p.tracer->getPosition(), p.clock->getPosition());
        EXPECT_EQ(p.clock->getTag(), 1);
        EXPECT_EQ(p.card->getTag(), 1);
        EXPECT_EQ(joinedPair.card->getTag(), 0);
        EXPECT_TRUE(offScreen(joinedPair.hit)) << "a join never counts twice";
        EXPECT_EQ(joinedPair.line->segments().size(), 1u);
        EXPECT_TRUE(open());
    }
    EXPECT_EQ(counterText(), "1/30");
}

TEST_F(ClockReadingTest, AJoinedClockCannotBeTakenAgain) {
    start();
    waitOpen();
    const Pair& p = pairs[0];
    Vec2 lift = p.card->getPosition();
    join(p);
    rt.advance(1.0);
    rt.clearRecords();
    rt.drag(p.clock->getPosition(), other(p).card->getPosition(), 10);
    EXPECT_TRUE(played().empty()) << "not even the tap sound";
    ASSERT_EQ(p.line->segments().size(), 1u);
    EXPECT_TRUE(near(p.line->segments()[0].b, lift));
    for (const Pair& o : pairs) EXPECT_EQ(o.card->getRotation(), 0.f);
}

TEST_F(ClockReadingTest, ASecondFingerLeavesTheLineBeingDrawnAlone) {
    start();
    waitOpen();
    const Pair& a = pairs[0];
    const Pair& b = pairs[1];
    rt.touchDown(a.clock->getPosition(), 0);
    rt.touchMove(kEmptySpace, 0);
    rt.touchDown(b.clock->getPosition(), 1);
    rt.touchMove(b.card->getPosition(), 1);
    rt.touchUp(b.card->getPosition(), 1);
    EXPECT_EQ(played("Tap_3.mp3").size(), 1u);
    EXPECT_TRUE(b.line->segments().empty());
    EXPECT_FALSE(joined(b));
    ASSERT_EQ(a.line->segments().size(), 1u);
    EXPECT_TRUE(near(a.line->segments()[0].b, kEmptySpace)) << "the first line still follows the first finger";
    rt.touchMove(a.card->getPosition(), 0);
    rt.touchUp(a.card->getPosition(), 0);
    EXPECT_TRUE(joined(a));
    EXPECT_TRUE(played("Wrong_Sound.mp3").empty());
}

TEST_F(ClockReadingTest, TheBuzzerAndTheHourVoicesCutEachOtherButNotThePraise) {
    start();
    waitOpen();
    join(pairs[0]);
    uint32_t hourVoice = VocalSound;
    ASSERT_TRUE(rt.audio().isEffectPlaying(hourVoice));
    drawTo(pairs[1], pairs[2].card->getPosition());  // wrong, at once
    auto stops = effects("stop", "L27_S");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, hourVoice);
    uint32_t buzzer = VocalSound;
    ASSERT_EQ(played("Wrong_Sound.mp3").back().id, buzzer);
    ASSERT_TRUE(rt.audio().isEffectPlaying(buzzer));
    join(pairs[1]);
    stops = effects("stop", "Wrong_Sound.mp3");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, buzzer);

    join(pairs[2]);
    double t = join(pairs[3]);
    uint32_t lastHour = VocalSound;
    size_t stopsBefore = effects("stop", "").size();
    rt.advance(1.0);
    auto praise = played("Vocal_S_");
    ASSERT_EQ(praise.size(), 1u);
    EXPECT_NEAR(praise[0].t, t + 1, 1e-6);
    EXPECT_EQ(effects("stop", "").size(), stopsBefore) << "the praise voice stops nothing";
    EXPECT_EQ(VocalSound, lastHour) << "and is not kept as the last voice";
}

TEST_F(ClockReadingTest, TheHitAreaIsWiderThanTheCard) {
    start();
    waitOpen();
    const Pair& p = pairs[0];
    // The join counts while the dot under the finger overlaps the hidden
    // area, (220 x sx) wide, though the card is only (220 x bsx) wide.
    float reach = 220 * kSx / 2 + p.tracer->getBoundingBox().size.width / 2;
    float cardHalf = p.card->getBoundingBox().size.width / 2;
    ASSERT_GT(reach, cardHalf + 40);
    struct Case {
        const char* name;
        float dx;
        bool joins;
    };
    for (Case c : {Case{"beyond the reach, right", reach + 2, false}, Case{"beyond the reach, left", -reach - 2, false},
                   Case{"on the edge, left", -reach + 2, true}}) {
        SCOPED_TRACE(c.name);
        Vec2 lift = p.card->getPosition() + Vec2{c.dx, 0};
        ASSERT_FALSE(p.card->getBoundingBox().containsPoint(lift)) << "outside the card the child sees";
        rt.clearRecords();
        drawTo(p, lift);
        EXPECT_EQ(joined(p), c.joins);
        EXPECT_EQ(played("L27_S").size(), c.joins ? 1u : 0u);
        EXPECT_TRUE(played("Wrong_Sound.mp3").empty()) << "nothing under the finger shakes";
        rt.advance(0.5);
    }
}

TEST_F(ClockReadingTest, FourJoinsBringTheTwoStepPraiseAndTheNextQuestion) {
    start();
    double t = answer();
    std::vector<std::string> firstClocks;
    for (const Pair& p : pairs) firstClocks.push_back(p.clock->getFileName() + p.card->getFileName());
    EXPECT_FALSE(open());
    auto sparkle = played("Sparkle_S_3.mp3");
    ASSERT_EQ(sparkle.size(), 1u);
    EXPECT_NEAR(sparkle[0].t, t, 1e-9);
    ASSERT_EQ(count("Comp_Clean.plist"), 1);
    eng::Node* clean = headless::firstByImage(scene(), "Comp_Clean.plist");
    EXPECT_EQ(clean->getPosition(), ref(512, 384));
    EXPECT_EQ(clean->getScaleX(), kSx);
    EXPECT_EQ(count("Posi_Part.plist"), 4) << "one at each card, none for the praise";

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
    for (const Pair& p : pairs) EXPECT_LT(p.clock->getScaleX(), kBsx);  // shrinking away

    rt.advance(t + 2.02 - rt.now());  // the next question is built
    for (const Pair& p : pairs) {
        EXPECT_GT(p.clock->getTag(), 0);
        EXPECT_EQ(p.clock->getScaleX(), 0.f);
    }
    EXPECT_FALSE(open());
    backKeyAt(2.5);
    rt.advance(t + 3.02 - rt.now());
    EXPECT_TRUE(open());
    EXPECT_TRUE(sceneChanges().size() == 1u) << "only the start of the scene";
    EXPECT_TRUE(played("Welldone.mp3").empty());
}

TEST_F(ClockReadingTest, AfterTheThirtiethQuestionTheBackKeySleepsAndThePopupTurnsTheBackButtonOff) {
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
    EXPECT_TRUE(played("Vocal_S_").size() == 29u) << "no praise voice after the last question";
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
    rt.advance(1.0);
    rt.tap(back->getPosition());
    rt.key(eng::kKeyBack);
    EXPECT_EQ(sceneChanges().size(), 1u);

    rt.tap(headless::centreOf(button("Replay_BTN.png")));
    auto c = sceneChanges();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c.back().from, "Level_2_7");
    EXPECT_EQ(c.back().to, "Level_2_7");
    EXPECT_FLOAT_EQ(c.back().fade, 0.5f);
}

TEST_F(ClockReadingTest, TheBackButtonLeavesDuringTheShowerAndTheBackKeyWhileAnswering) {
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

TEST_F(ClockReadingTest, SoundOffRunsTheSameQuestionsSilently) {
    MUSIC = 0;
    VocalSound = 4242;
    start();
    waitOpen();
    drawTo(pairs[0], pairs[1].card->getPosition());
    rt.advance(0.05);
    EXPECT_LT(pairs[1].card->getRotation(), 0.f) << "the card still shakes";
    double t = answer();
    rt.advance(t + 3.02 - rt.now());
    EXPECT_TRUE(open());
    EXPECT_EQ(counterText(), "2/30");
    for (const Record& r : rt.records()) EXPECT_NE(r.kind, "effect") << r.op << " " << r.file;
    EXPECT_EQ(VocalSound, 4242u);
}

}  // namespace
