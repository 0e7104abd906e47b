// Letter pairs, played on the headless runtime: the questions' letters and
// rows, the hidden markers deciding a join, and the buzzer cutting the last
// buzzer. What it shares with clock reading (drawing a line, right and wrong
// joins, the praise, the end, leaving, silence) is played in
// tests/frame/four_pairs_test.cpp.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "app/GameState.h"
#include "engine/button.h"
#include "engine/label.h"
#include "tests/support/four_pairs.h"

using eng::Vec2;
using fourpairs::LetterPairs;
using fourpairs::Pair;

namespace {

using LetterPairsTest = fourpairs::FourPairsTest<LetterPairs>;

std::string capitalText(const Pair& p) { return LetterPairs::capitalText(p); }
std::string smallText(const Pair& p) { return LetterPairs::smallText(p); }

// The boxes are checked for looks once, then thirty questions are played through. Each round
// records its letters, rows and box pictures before answer() moves the game on, and the totals are
// judged after the loop.
TEST_F(LetterPairsTest, EveryQuestionShowsFourLettersInTwoColumnsOrderedApart) {
    start();
    EXPECT_EQ(rt.records().front().name, "HideBanner");
    EXPECT_EQ(button("Back_BTN.png")->getPosition(), ref(80, 600));
    EXPECT_EQ(button("Sound_On_BTN.png"), nullptr);
    ASSERT_NE(headless::firstByImage(scene(), "L2_BG_7.png"), nullptr);
    for (const Pair& p : pairs) {
        const eng::TextStyle& big = labelOf(p.start)->style();
        const eng::TextStyle& little = labelOf(p.end)->style();
        EXPECT_EQ(big.fontSize, 80.f);
        EXPECT_EQ(little.fontSize, 70.f);
        EXPECT_TRUE(big.shadow && big.outlineWidth == 1);
        EXPECT_EQ(labelOf(p.start)->getPosition(), Vec2(55, 55)) << "in the middle of its box";
    }

    // The row sets below are compared with exact floats, so the expected heights must come from
    // the same ref() conversion as the other positions.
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
            std::string c = capitalText(p);
            // A fatal check, because the range and lower-case checks that follow look only at the
            // first character.
            ASSERT_EQ(c.size(), 1u);
            EXPECT_TRUE(c[0] >= 'A' && c[0] <= 'Z') << c;
            EXPECT_EQ(smallText(p), std::string(1, char(std::tolower(c[0]))));
            shown.insert(c);
            letters.insert(c);
            designs.insert(p.start->getFileName());
            designs.insert(p.end->getFileName());
            // Tags count from 1 while the index counts from 0, and both boxes of a pair carry the
            // same tag: pairs[0] has tag 1 on either side.
            EXPECT_EQ(p.start->getTag(), int(i) + 1);
            EXPECT_EQ(p.end->getTag(), int(i) + 1);
            EXPECT_FLOAT_EQ(p.start->getPositionX(), ref(272, 0).x);
            EXPECT_FLOAT_EQ(p.end->getPositionX(), ref(784, 0).x);
            capitalRows.insert(p.start->getPositionY());
            smallRows.insert(p.end->getPositionY());
            // Counts pairs lying side by side, at most 4 a question and so 120 over the whole
            // game.
            if (p.start->getPositionY() == p.end->getPositionY()) ++sameRow;
            EXPECT_EQ(p.tracer->getPosition(), p.start->getPosition());
            EXPECT_EQ(p.hit->getPosition(), p.end->getPosition());
            EXPECT_EQ(p.start->getScaleX(), kBsx);
            EXPECT_EQ(p.end->getScaleY(), kSy);
            EXPECT_EQ(p.hit->getScaleX(), kSx);
            EXPECT_EQ(p.hit->getLocalZOrder(), -1);
            EXPECT_TRUE(p.line->segments().empty());
        }
        EXPECT_EQ(shown.size(), 4u) << "four different letters";
        // Four boxes must give four distinct heights. Two boxes put on one row would leave only
        // three in the set and fail here.
        EXPECT_EQ(capitalRows, rows);
        EXPECT_EQ(smallRows, rows);
        answer();
    }
    // The columns are shuffled apart, so a pair sometimes shares a row.
    EXPECT_GT(sameRow, 0);
    EXPECT_LT(sameRow, 30 * 4);
    // Letters may repeat between questions, so the bound stays below the full 26.
    EXPECT_GT(letters.size(), 20u);
    EXPECT_EQ(designs.size(), 12u) << "box designs 1 to 12";
}

TEST_F(LetterPairsTest, TheHiddenMarkersDecideHowCloseTheLineMustEnd) {
    start();
    waitOpen();
    // Two markers meet while their centres are less than one marker apart.
    eng::Rect marker = pairs[0].hit->getBoundingBox();
    Vec2 reach{marker.size.width, marker.size.height};
    eng::Size box = pairs[0].end->getBoundingBox().size;
    struct Case {
        const char* name;
        size_t pair;
        Vec2 offset;
        bool joins;
    };
    // Offsets are measured from the small letter's centre and stay 2 units off the limit, clear of
    // rounding. Both misses use pair 0, which stays unjoined and can be tried again; the joins
    // take pairs 1 and 2. Pair 3 is left alone, so the question is never completed midway.
    for (Case c : {Case{"beyond the reach, right", 0, {reach.x + 2, 0}, false},
                   Case{"beyond the reach, below", 0, {0, -reach.y - 2}, false},
                   Case{"on the box's corner", 1, {box.width / 2 - 2, box.height / 2 - 2}, true},
                   Case{"beside the box, within the reach", 2, {reach.x - 2, 0}, true}}) {
        SCOPED_TRACE(c.name);
        const Pair& p = pairs[c.pair];
        // Dropping the earlier records makes the sound counts below belong to this case alone.
        rt.clearRecords();
        drawTo(p, p.end->getPosition() + c.offset);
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

// VocalSound carries the id of the sound the next buzzer has to stop. The test follows it through
// a planted id and two wrong joins, then a completed question.
TEST_F(LetterPairsTest, TheBuzzerCutsTheLastBuzzerAndIsKept) {
    start();
    waitOpen();
    // A made-up id: a stop bearing it can only have been read from VocalSound.
    VocalSound = 555;
    drawTo(pairs[0], pairs[1].end->getPosition());
    auto stops = effects("stop", "");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, 555u);
    uint32_t buzzer = VocalSound;
    ASSERT_EQ(played("Wrong_Sound.mp3").back().id, buzzer);
    drawTo(pairs[0], pairs[2].end->getPosition());  // at once, while it still sounds
    stops = effects("stop", "Wrong_Sound.mp3");
    // One stop in all means the first buzzer was cut and the second was left sounding.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, buzzer);
    uint32_t second = VocalSound;
    double t = answer();
    // answer() gives a moment on the runtime's clock but advance() takes a duration, hence the
    // subtraction: with t at 12 and now at 11.5 it runs 1.5 seconds, ending one second after t.
    rt.advance(t + 1 - rt.now());
    // Shows that the praise really played, without which the next check would prove nothing about
    // it.
    EXPECT_EQ(played("Vocal_S_").size(), 1u);
    EXPECT_EQ(VocalSound, second) << "neither the letters nor the praise are kept as the last voice";
}

}  // namespace
