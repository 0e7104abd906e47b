// Clock reading, played on the headless runtime: the questions' hours and
// rows, the hour voices and the buzzer cutting each other, and the hit area
// wider than the card. What it shares with letter pairs (drawing a line,
// right and wrong joins, the praise, the end, leaving, silence) is played in
// tests/frame/four_pairs_test.cpp.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "app/GameState.h"
#include "engine/button.h"
#include "tests/support/four_pairs.h"

using eng::Vec2;
using fourpairs::ClockReading;
using fourpairs::Pair;

namespace {

using ClockReadingTest = fourpairs::FourPairsTest<ClockReading>;

int hour(const Pair& p) { return ClockReading::hour(p); }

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
            int h = hour(p);
            EXPECT_GE(h, 1);
            EXPECT_LE(h, 12);
            hours.insert(h);
            EXPECT_EQ(textOn(p.end), std::to_string(h) + ":00");
            int style = 0;
            std::sscanf(p.end->getFileName().c_str(), "L27_Time_%d.png", &style);
            styles.insert(style);
            EXPECT_FLOAT_EQ(p.start->getPositionX(), ref(272, 0).x);
            EXPECT_FLOAT_EQ(p.end->getPositionX(), ref(784, 0).x);
            clockRows.insert(p.start->getPositionY());
            cardRows.insert(p.end->getPositionY());
            if (p.start->getPositionY() == p.end->getPositionY()) ++sameRow;
            EXPECT_EQ(p.tracer->getPosition(), p.start->getPosition());
            EXPECT_EQ(p.hit->getPosition(), p.end->getPosition());
            EXPECT_EQ(p.start->getScaleX(), kBsx);
            EXPECT_EQ(p.end->getScaleX(), kBsx);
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

TEST_F(ClockReadingTest, TheBuzzerAndTheHourVoicesCutEachOtherButNotThePraise) {
    start();
    waitOpen();
    join(pairs[0]);
    uint32_t hourVoice = VocalSound;
    ASSERT_TRUE(rt.audio().isEffectPlaying(hourVoice));
    drawTo(pairs[1], pairs[2].end->getPosition());  // wrong, at once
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
    float cardHalf = p.end->getBoundingBox().size.width / 2;
    ASSERT_GT(reach, cardHalf + 40);
    struct Case {
        const char* name;
        float dx;
        bool joins;
    };
    for (Case c : {Case{"beyond the reach, right", reach + 2, false}, Case{"beyond the reach, left", -reach - 2, false},
                   Case{"on the edge, left", -reach + 2, true}}) {
        SCOPED_TRACE(c.name);
        Vec2 lift = p.end->getPosition() + Vec2{c.dx, 0};
        ASSERT_FALSE(p.end->getBoundingBox().containsPoint(lift)) << "outside the card the child sees";
        rt.clearRecords();
        drawTo(p, lift);
        EXPECT_EQ(joined(p), c.joins);
        EXPECT_EQ(played("L27_S").size(), c.joins ? 1u : 0u);
        EXPECT_TRUE(played("Wrong_Sound.mp3").empty()) << "nothing under the finger shakes";
        rt.advance(0.5);
    }
}

}  // namespace
