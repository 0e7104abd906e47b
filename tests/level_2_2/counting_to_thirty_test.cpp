// Counting to thirty, played on the headless runtime: the rows of pictures
// for every count, the four number boxes, counting by touch, right and wrong
// drops, the praise and its timing, the twentieth question, and silence with
// sound off.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"
#include "tests/support/play.h"

using eng::Vec2;
using headless::Record;

namespace {

// Plays the counting scene by touch and checks what it shows, plays and records. Each start()
// builds a new scene and collects its thirty pictures again. Boxes and dots are looked up at each
// call instead, because earlier questions leave their sprites in the scene and the newest match
// belongs to the current one. The lookups therefore need a question that has been built. answer()
// waits for the question to open, drops the right box and returns the time of the lift, from which
// the tests measure praise, the next question and the popup.
class CountingToThirtyTest : public PlayTest {
protected:
    CountingToThirtyTest() : PlayTest(5) {}
    std::vector<eng::Sprite*> pictures;  // the thirty, in the order made

    std::vector<eng::Sprite*> inArrival(const std::function<bool(eng::Node*)>& pred) {
        return PlayTest::inArrival<eng::Sprite>(pred);
    }
    void start() {
        STORE_L2 = 2;
        startScene("Level_2_2");
        // Two prefixes are needed to gather all the pictures; neither matches the boxes, whose
        // names start with L26_Box.
        pictures = inArrival([](eng::Node* n) {
            return headless::imageStartsWith(n, "L22_Item_") || headless::imageStartsWith(n, "L26_Item_");
        });
        ASSERT_EQ(pictures.size(), 30u);
    }

    // The current question, read off the screen.
    eng::Sprite* answerBox() {
        // The dot in the name keeps out the number boxes, which have an underscore there. The last
        // match is the newest; back() needs at least one.
        return inArrival([](eng::Node* n) { return headless::imageStartsWith(n, "L26_Box.png"); }).back();
    }
    // Number box n (1 to 4, left to right) of this question: the newest with
    // its tag (a dragged box comes to the front, so the order of making
    // does not tell the places apart).
    eng::Sprite* box(int n) {
        // The tag has to be compared as well as the name, since all four places share this prefix.
        auto v = inArrival([n](eng::Node* x) { return headless::imageStartsWith(x, "L26_Box_") && x->getTag() == n; });
        return v.back();
    }
    eng::Sprite* dot(int k) {  // 0: the answer box's, 1 to 4: the number boxes'
        auto v = inArrival([](eng::Node* x) { return headless::imageStartsWith(x, "dott_sprite"); });
        // Each question adds five dots, the answer box's first, so the last five are the current
        // ones. With ten dots, k = 0 gives index 5 and k = 4 gives index 9.
        return v[v.size() - 5 + size_t(k)];
    }
    int number(int n) { return std::stoi(textOn(box(n))); }
    // The answer box carries the place of the right box (1 to 4) as its tag, not the number to be
    // counted.
    int rightBox() { return answerBox()->getTag(); }
    // Right box 1 gives 2; right boxes 2, 3 and 4 give 1.
    int wrongBox() { return rightBox() == 1 ? 2 : 1; }
    // Read from the right box's label and not from the pictures, so a test can compare it with the
    // number of pictures shown.
    int count() { return number(rightBox()); }
    std::vector<eng::Sprite*> shown() {
        std::vector<eng::Sprite*> v;
        for (eng::Sprite* p : pictures)
            if (headless::isSeen(p)) v.push_back(p);
        return v;
    }
    // The box is found by its place before the drag starts, and the time returned is that of the
    // finger's lift.
    double dropBox(int n, Vec2 to) {
        rt.drag(headless::centreOf(box(n)), to, 10);
        return rt.now();
    }
    double answer() {
        waitOpen();
        return dropBox(rightBox(), answerBox()->getPosition());
    }
};

// The size factor and the rows (reference y, top first) of n pictures.
struct Rows {
    // Multiplies both kBsx and kSy, so 1 is the full picture size.
    float scale;
    std::vector<float> ys;
};
// The size changes more often than the number of rows: 12 pictures stand in two rows at 0.78, 13
// still in two but at 0.65, and 14 in three at 0.6.
Rows rowsFor(int n) {
    if (n <= 5) return {1, {450}};
    if (n <= 10) return {0.9f, {560, 370}};
    if (n <= 12) return {0.78f, {560, 370}};
    if (n == 13) return {0.65f, {560, 370}};
    if (n <= 18) return {0.6f, {590, 470, 350}};
    if (n <= 24) return {0.5f, {590, 470, 350}};
    return {0.45f, {590, 470, 350}};
}

TEST_F(CountingToThirtyTest, EveryCountStandsInCentredRowsWithFourDifferentNumbersBelow) {
    std::set<int> counts;
    bool sawOne = false, sawThirty = false;
    // Runs until both extreme counts have turned up, for at most 12 games or 240 questions. The
    // flags are looked at between games, so a game that has begun is played to its end.
    for (int game = 0; game < 12 && !(sawOne && sawThirty); ++game) {
        start();
        if (game == 0) {
            EXPECT_EQ(rt.records().front().name, "bannerEnabled");  // the banner is shown
            EXPECT_EQ(button("Back_BTN.png")->getPosition(), ref(70, 590));
            EXPECT_EQ(button("Sound_On_BTN.png")->getPosition(), ref(950, 500));
        }
        for (int q = 1; q <= 20; ++q) {
            SCOPED_TRACE("game " + std::to_string(game) + " question " + std::to_string(q));
            waitOpen();
            EXPECT_EQ(counterText(), std::to_string(q) + "/20");
            int n = count();
            ASSERT_GE(n, 1);
            ASSERT_LE(n, 30);
            counts.insert(n);

            auto v = shown();
            ASSERT_EQ(int(v.size()), n) << "as many pictures as the right box says";
            Rows rows = rowsFor(n);
            // Keyed by the exact float y: pictures of one row must share it to the bit, or the row
            // would split and the comparison of row heights below would fail. The x values are
            // kept in reference units.
            std::map<float, std::vector<float>> xsByRow;
            std::set<std::pair<float, float>> spots;
            for (eng::Sprite* p : v) {
                EXPECT_EQ(p->getFileName(), v[0]->getFileName()) << "one picture for the whole question";
                EXPECT_FLOAT_EQ(p->getScaleX(), rows.scale * kBsx);
                EXPECT_FLOAT_EQ(p->getScaleY(), rows.scale * kSy);
                EXPECT_EQ(p->getTag(), 1);
                EXPECT_EQ(p->getOpacity(), 255);
                xsByRow[p->getPositionY()].push_back(p->getPositionX() / kSx);
                spots.insert({p->getPositionX(), p->getPositionY()});
            }
            EXPECT_EQ(spots.size(), v.size()) << "no two pictures on one spot";
            std::set<float> ys;
            for (auto& [y, xs] : xsByRow) {
                ys.insert(y);
                float mean = 0;
                // Each x is divided before it is added: a row at 412 and 612 gives 206 + 306 =
                // 512, the centre. The tolerance takes up float rounding.
                for (float x : xs) mean += x / float(xs.size());
                EXPECT_NEAR(mean, 512, 0.2) << "row at " << y;
            }
            std::set<float> want;
            // Converted by the same ref() as the other positions, so that the two sets can be
            // compared exactly.
            for (float y : rows.ys) want.insert(ref(0, y).y);
            EXPECT_EQ(ys, want);
            // The pictures of other questions stay out of sight and out of reach.
            for (eng::Sprite* p : pictures) {
                if (!headless::isSeen(p)) {
                    EXPECT_GT(p->getPositionX(), 1e5f);
                }
            }

            std::set<int> numbers;
            int matches = 0;
            for (int b = 1; b <= 4; ++b) {
                EXPECT_EQ(box(b)->getFileName(), "L26_Box_" + std::to_string(b) + ".png");
                // Places 287, 437, 587 and 737, which lie evenly around 512.
                EXPECT_EQ(box(b)->getPosition(), ref(287 + 150 * float(b - 1), 70));
                EXPECT_EQ(box(b)->getTag(), b);
                EXPECT_FLOAT_EQ(box(b)->getScaleX(), kBsx);
                numbers.insert(number(b));
                matches += number(b) == n;
                EXPECT_GE(number(b), 1);
                EXPECT_LE(number(b), 30);
            }
            // Four entries in a set mean that no number occurs twice; the count of matches then
            // shows that just one of them is right.
            EXPECT_EQ(numbers.size(), 4u);
            EXPECT_EQ(matches, 1);
            EXPECT_EQ(answerBox()->getPosition(), ref(512, 220));
            EXPECT_EQ(textOn(answerBox()), "") << "the answer box shows no number";

            if (n == 1) {
                sawOne = true;
                EXPECT_EQ(v[0]->getPosition(), ref(512, 450));
                EXPECT_FLOAT_EQ(v[0]->getScaleX(), kBsx);
            }
            if (n == 30) {
                sawThirty = true;
                // The centring check alone would accept rows of unequal length, so the full board
                // is also checked for ten in each.
                for (auto& [y, xs] : xsByRow) EXPECT_EQ(xs.size(), 10u);
            }
            // Closes this question, so the next waitOpen() cannot return on the same one.
            answer();
        }
        // Lets the last question's praise and popup, about five seconds after the drop, run out
        // before another game starts.
        rt.advance(6);
    }
    EXPECT_TRUE(sawOne);
    EXPECT_TRUE(sawThirty);
    EXPECT_GT(counts.size(), 20u);
}

TEST_F(CountingToThirtyTest, TouchedPicturesAreNumberedInTheOrderTouchedAndCountOnce) {
    start();
    waitOpen();
    // The touch order below uses indices 0 to 3, so smaller questions are answered and passed
    // over.
    while (count() < 4) {
        answer();
        waitOpen();
    }
    auto v = shown();
    std::vector<int> order = {2, 0, 2, 3, 0, 1};  // repeats count once
    // Dropping a box also speaks a number from this set, so voices from questions passed over
    // above must not be counted.
    size_t before = played("L21_S").size();
    for (int i : order) {
        rt.tap(headless::centreOf(v[size_t(i)]));
        rt.frames(3);
    }
    // Gives the last touched picture time to finish its blink and its label's movement before the
    // resting state is checked.
    rt.advance(0.6);
    std::map<int, std::string> want = {{2, "1"}, {0, "2"}, {3, "3"}, {1, "4"}};
    for (auto& [i, text] : want) {
        SCOPED_TRACE("picture " + std::to_string(i));
        eng::Sprite* p = v[size_t(i)];
        EXPECT_EQ(textOn(p), text);
        EXPECT_EQ(p->getTag(), 2);
        EXPECT_EQ(p->getOpacity(), 200);
        EXPECT_TRUE(p->isVisible()) << "seen again after blinking";
        EXPECT_FLOAT_EQ(labelOf(p)->getScaleX(), 1.f);
        // Any whole number of turns is upright: 360 and 720 both leave a remainder of 0.
        EXPECT_FLOAT_EQ(std::fmod(labelOf(p)->getRotation(), 360.f), 0.f);
    }
    auto voices = played("L21_S");
    ASSERT_EQ(voices.size(), before + 4);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(voices[before + size_t(k - 1)].file, "L21_S" + std::to_string(k) + ".mp3");
    // Each number voice stops the one before it.
    int stops = 0;
    for (const Record& r : rt.records())
        if (r.kind == "effect" && r.op == "stop") ++stops;
    // Four voices one after another need at least three stops; further stops are allowed.
    EXPECT_GE(stops, 3);
    EXPECT_EQ(VocalSound, voices.back().id);

    // Picking up a box says its number; counting does not decide the answer.
    int wrong = wrongBox();
    int wrongNumber = number(wrong);
    Vec2 home = box(wrong)->getPosition();
    dropBox(wrong, answerBox()->getPosition());
    EXPECT_EQ(played("L21_S").back().file, "L21_S" + std::to_string(wrongNumber) + ".mp3");
    // Right drops make no swipe, so questions answered earlier in this test do not add to this
    // count.
    EXPECT_EQ(played("Swipe_S.mp3").size(), 1u);
    EXPECT_EQ(box(wrong)->getPosition(), home);
    EXPECT_TRUE(open());
    EXPECT_EQ(textOn(v[2]), "1") << "counted pictures stay counted";
    answer();
    EXPECT_EQ(played("Sparkle_S_3.mp3").size(), 1u);
}

TEST_F(CountingToThirtyTest, WrongDropsSendTheBoxHomeAndKeepTheQuestionOpen) {
    start();
    waitOpen();
    // How far from the answer box the right box may land: the dots' size.
    eng::Size reach = dot(0)->getBoundingBox().size;
    struct Case {
        const char* name;
        std::function<void()> gesture;
        bool right;
    };
    // The right drop must stay last, because it closes the question and the others need it open.
    // The gestures look up their boxes when they run, not when the list is built.
    std::vector<Case> cases = {
        {"right box lifted without moving", [&] { rt.tap(headless::centreOf(box(rightBox()))); }, false},
        {"wrong box onto the answer box", [&] { dropBox(wrongBox(), answerBox()->getPosition()); }, false},
        {"right box beside the answer box",
         [&] {
             // Two units more than a dot's width: with a dot 40 wide the lift is 42 to the side,
             // and the two dots do not meet.
             dropBox(rightBox(), answerBox()->getPosition() + Vec2{reach.width + 2, 0});
         },
         false},
        {"right box with its marker overlapping the answer box's",
         [&] {
             // Off to the side and down at once, each two units less than the dot's size, so the
             // dots overlap only at a corner and the drop still counts.
             dropBox(rightBox(), answerBox()->getPosition() + Vec2{reach.width - 2, -(reach.height - 2)});
         },
         true},
    };
    size_t swipes = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        int held = c.right ? rightBox() : 0;
        std::array<Vec2, 4> homes{};
        for (int b = 1; b <= 4; ++b) homes[size_t(b - 1)] = box(b)->getPosition();
        c.gesture();
        if (!c.right) {
            // Rises by one for each wrong case, so a missing or a doubled swipe fails in the case
            // that caused it.
            EXPECT_EQ(played("Swipe_S.mp3").size(), ++swipes);
            EXPECT_TRUE(played("Sparkle_S_3.mp3").empty());
            EXPECT_TRUE(open());
            for (int b = 1; b <= 4; ++b) EXPECT_EQ(box(b)->getPosition(), homes[size_t(b - 1)]);
        } else {
            EXPECT_EQ(played("Swipe_S.mp3").size(), swipes);
            EXPECT_EQ(played("Sparkle_S_3.mp3").size(), 1u);
            // The drop landed off centre, so equal positions show that the box was pulled onto the
            // answer box.
            EXPECT_EQ(box(held)->getPosition(), answerBox()->getPosition());
            EXPECT_FALSE(open());
        }
        for (int k = 1; k <= 4; ++k) {
            EXPECT_GT(dot(k)->getPositionX(), 1e6f) << "markers parked again";
        }
        // Holds after the right drop too, since the counter moves on only later, during the
        // praise.
        EXPECT_EQ(counterText(), "1/20");
    }
}

TEST_F(CountingToThirtyTest, ARightDropIsPraisedThenTheNextQuestionIsSpoken) {
    start();
    eng::Button* sb = button("Sound_On_BTN.png");
    rt.advance(0.5);
    rt.tap(headless::centreOf(sb));  // still building: nothing
    EXPECT_TRUE(played("L22_S1.mp3").empty());
    rt.advance(0.5);
    auto question = played("L22_S1.mp3");
    ASSERT_EQ(question.size(), 1u) << "the question is spoken when it opens";
    EXPECT_NEAR(question[0].t, 1.0, 1e-6);
    EXPECT_EQ(sb->getOpacity(), 150);
    EXPECT_FALSE(sb->isTouchEnabled());
    rt.advance(1.0);
    EXPECT_EQ(sb->getOpacity(), 255);
    rt.tap(headless::centreOf(sb));
    EXPECT_EQ(played("L22_S1.mp3").size(), 2u) << "the button says it again";
    rt.advance(1.0);

    // Kept as a pointer because box(1) will find the next question's box once that is built.
    eng::Sprite* firstBox = box(1);
    int right = rightBox();
    double t = answer();  // without counting
    EXPECT_EQ(box(right)->getPosition(), ref(512, 220));
    auto sparkle = played("Sparkle_S_3.mp3");
    ASSERT_EQ(sparkle.size(), 1u);
    EXPECT_NEAR(sparkle[0].t, t, 1e-6);
    ASSERT_EQ(particles("Posi_Part.plist"), 1);
    EXPECT_EQ(headless::firstByImage(scene(), "Posi_Part.plist")->getPosition(), dot(0)->getPosition());
    // Whether the key was ignored shows only in the scene records checked at the end of the test.
    rt.key(eng::kKeyBack);  // praising: the back key does nothing
    rt.tap(headless::centreOf(sb));
    EXPECT_EQ(played("L22_S1.mp3").size(), 2u);

    rt.advance(1.0);
    auto praise = played("Vocal_S_");
    ASSERT_EQ(praise.size(), 1u) << "praise comes with the sparkles over the screen";
    EXPECT_NEAR(praise[0].t, t + 1, 1e-6);
    EXPECT_EQ(particles("Comp_Clean.plist"), 1);
    // Now at t + 3.5: the old question is part way through shrinking and the counter has already
    // moved on.
    rt.advance(2.5);
    EXPECT_EQ(played("Vocal_S_").size(), 1u) << "and only once";
    EXPECT_LT(firstBox->getScaleX(), kBsx);
    EXPECT_EQ(counterText(), "2/20");
    rt.advance(0.5);  // t + 4: the next question
    EXPECT_NE(box(1), firstBox);
    EXPECT_EQ(firstBox->getScaleX(), 0.f);
    EXPECT_FALSE(open());
    rt.advance(1.0);
    EXPECT_TRUE(open());
    EXPECT_EQ(played("L22_S1.mp3").size(), 3u);
    EXPECT_NEAR(played("L22_S1.mp3").back().t, t + 5, 1e-6);
    for (const Record& r : rt.records())
        if (r.kind == "scene") {
            // Entering the scene at the start is the one change allowed; its from is empty.
            // Leaving by the back key would give a record with a scene name there.
            EXPECT_EQ(r.from, "") << "still here, left for " << r.to;
        }
}

TEST_F(CountingToThirtyTest, TheTwentiethRightDropOpensThePopupAndTheCounterStaysAt20) {
    start();
    double t = 0;
    for (int q = 1; q <= 20; ++q) {
        if (q == 20) {
            // Without this wait the counter would be read straight after the nineteenth drop,
            // before it has changed.
            waitOpen();
            EXPECT_EQ(counterText(), "20/20");
        }
        t = answer();
    }
    rt.advance(t + 3 - rt.now());
    auto well = played("Welldone.mp3");
    ASSERT_EQ(well.size(), 1u);
    EXPECT_NEAR(well[0].t, t + 3, 1e-6);
    EXPECT_TRUE(headless::isSeen(box(rightBox()))) << "the last question stays on screen";
    // Together with the next step this brackets the popup: absent at t + 4.95, present at t +
    // 5.05.
    rt.advance(1.95);
    EXPECT_FALSE(headless::popupShown(scene()));
    rt.advance(0.1);
    EXPECT_TRUE(headless::popupShown(scene()));
    EXPECT_EQ(counterText(), "20/20");
    EXPECT_FALSE(button("Back_BTN.png")->isTouchEnabled());
}

TEST_F(CountingToThirtyTest, SoundOffCountsAndPraisesSilentlyOnTheSameTimeline) {
    // Set before the scene starts so that the opening question is covered by the silence check as
    // well.
    MUSIC = 0;
    start();
    waitOpen();
    // The same opening time as with sound on, so the timeline does not depend on a voice being
    // played.
    EXPECT_NEAR(rt.now(), 1.0, 1e-6);
    eng::Button* sb = button("Sound_On_BTN.png");
    EXPECT_EQ(sb->getOpacity(), 150) << "the sound button still rests";
    eng::Sprite* p = shown().front();
    rt.tap(headless::centreOf(p));
    EXPECT_EQ(textOn(p), "1");
    EXPECT_EQ(p->getTag(), 2);
    double t = answer();
    rt.advance(t + 5 - rt.now());
    EXPECT_TRUE(open());
    EXPECT_EQ(counterText(), "2/20");
    // Stops are records of this kind too, so not even a stop may be issued while sound is off.
    for (const Record& r : rt.records()) EXPECT_NE(r.kind, "effect") << r.file;
    EXPECT_EQ(VocalSound, 0u);
}

}  // namespace
