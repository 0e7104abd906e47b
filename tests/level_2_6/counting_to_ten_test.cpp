// Counting to ten, played on the headless runtime: the rows of pictures
// before and after question 10, the ten numbered boxes, counting taps and
// their voices, wrong boxes that buzz and shake, the praise and its timing,
// the thirtieth question, and silence with sound off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The bounds are inclusive on a 1136 by 640 screen. shown() uses this to tell the pictures of the
// current question from those left outside the screen, so a picture whose centre lies past an edge
// is not counted.
bool onScreen(eng::Node* n) {
    Vec2 p = n->getPosition();
    return p.x >= 0 && p.x <= 1136 && p.y >= 0 && p.y <= 640;
}

class CountingToTenTest : public PlayTest {
protected:
    CountingToTenTest() : PlayTest(9) {}
    // Filled once by start(). The scene keeps these ten sprites from question to question and
    // changes their image, so the pointers stay good, unlike those to the boxes, which are made
    // anew.
    std::vector<eng::Sprite*> items;  // the ten pictures, in the order made

    std::vector<eng::Sprite*> inArrival(const std::function<bool(eng::Node*)>& pred) {
        return PlayTest::inArrival<eng::Sprite>(pred);
    }
    void start() {
        STORE_L2 = 6;
        startScene("Level_2_6");
        items = inArrival([](eng::Node* n) { return headless::imageStartsWith(n, "L26_Item_"); });
        ASSERT_EQ(items.size(), 10u);
    }
    // Waits for the question and for its pictures to grow in.
    void waitOpen() {
        // The base call ends when the question takes input. The extra half second lets scales
        // reach their full size before tests compare them exactly, and it counts towards times
        // measured from the opening.
        PlayTest::waitOpen();
        rt.advance(0.5);
    }
    // Box k (1 to 10) of this question: the newest with the tag k.
    eng::Sprite* box(int k) {
        // Boxes of the last question can still be in the tree, shrunk to nothing, so several may
        // carry the same tag and the last in arrival order is the current one. back() needs a
        // match, so call this only once the boxes exist.
        return inArrival([k](eng::Node* n) { return headless::imageStartsWith(n, "L26_Box_") && n->getTag() == k; })
            .back();
    }
    // Keeps the order of items, so index i here is also items[i] as long as the question uses the
    // first pictures, which the first test checks.
    std::vector<eng::Sprite*> shown() {
        std::vector<eng::Sprite*> v;
        for (eng::Sprite* p : items)
            if (onScreen(p)) v.push_back(p);
        return v;
    }
    int count() { return int(shown().size()); }
    // Picks a box that exists and differs from the count: with one picture it gives 2, with any
    // other number 1.
    int wrongBox() { return count() == 1 ? 2 : 1; }
    // Returns the clock right after the tap. The tests measure praise, shrinking and the next
    // question from this moment.
    double tapBox(int k) {
        rt.tap(headless::centreOf(box(k)));
        return rt.now();
    }
    // Reads the right answer off the screen by counting visible pictures, so it works for a random
    // question without knowing how the scene chose it.
    double answer() {
        waitOpen();
        return tapBox(count());
    }
};

TEST_F(CountingToTenTest, QuestionKShowsPictureKInRowsOverTenNumberedBoxes) {
    bool aloneEarly = false, aloneLate = false;
    int sameCountTwice = 0;
    std::set<std::string> boxPictures;
    // The counts are random, so games are repeated until a lone picture has turned up in both
    // layouts and one count has come twice running. The condition is checked between games, so a
    // game that has begun plays all thirty questions; eight games are the limit.
    for (int game = 0; game < 8 && !(aloneEarly && aloneLate && sameCountTwice > 0); ++game) {
        start();
        if (game == 0) {
            EXPECT_EQ(rt.records().front().name, "bannerEnabled");  // the banner is shown
            EXPECT_EQ(button("Back_BTN.png")->getPosition(), ref(80, 590));
            EXPECT_EQ(button("Sound_On_BTN.png")->getPosition(), ref(950, 500));
        }
        int last = 0;
        for (int q = 1; q <= 30; ++q) {
            SCOPED_TRACE("game " + std::to_string(game) + " question " + std::to_string(q));
            waitOpen();
            EXPECT_EQ(counterText(), std::to_string(q) + "/30");
            auto v = shown();
            int n = int(v.size());
            ASSERT_GE(n, 1);
            ASSERT_LE(n, 10);
            // Adds 1 when the count equals the one before. last starts at 0 and n is at least 1,
            // so the first question of a game cannot count as a repeat.
            sameCountTwice += n == last;
            last = n;

            // The layout changes after question 10. Six pictures or more put their upper row at
            // 500, later at 550, with the lower row at 350 in both; up to five share one row 50
            // below top, at 450 or 500.
            const float top = q <= 10 ? 500 : 550;
            std::map<float, std::vector<float>> rows;  // reference y -> x
            for (size_t i = 0; i < v.size(); ++i) {
                EXPECT_EQ(v[i], items[i]) << "the first pictures are used";
                EXPECT_EQ(v[i]->getFileName(), "L26_Item_" + std::to_string(q) + ".png");
                EXPECT_FLOAT_EQ(v[i]->getScaleX(), kBsx);
                EXPECT_FLOAT_EQ(v[i]->getScaleY(), kSy);
                EXPECT_EQ(v[i]->getTag(), 1);
                EXPECT_FALSE(labelOf(v[i])->isVisible());
                // Dividing by the scale brings positions back to reference units, and rounding y
                // keeps float noise from splitting one row into two keys. The map is ordered and y
                // grows upwards, so begin() is the lowest row and rbegin() the highest.
                rows[std::round(v[i]->getPositionY() / kSy)].push_back(v[i]->getPositionX() / kSx);
            }
            if (n <= 5) {
                ASSERT_EQ(rows.size(), 1u);
                EXPECT_EQ(rows.begin()->first, top - 50);
            } else {
                ASSERT_EQ(rows.size(), 2u);
                EXPECT_EQ(rows.rbegin()->second.size(), 5u) << "five in the top row";
                EXPECT_EQ(rows.rbegin()->first, top);
                EXPECT_EQ(rows.begin()->first, 350);
            }
            // Rows are centred on 512 with steps of 150. Three pictures stand at 362, 512 and 662;
            // four at 287, 437, 587 and 737. Sorting first means the order in which the pictures
            // fill a row does not matter.
            for (auto& [y, xs] : rows) {
                std::sort(xs.begin(), xs.end());
                for (size_t j = 0; j < xs.size(); ++j)
                    EXPECT_NEAR(xs[j], 512 + 150 * (float(j) - float(xs.size() - 1) / 2), 0.01) << "row at " << y;
            }
            if (n == 1) {
                (q <= 10 ? aloneEarly : aloneLate) = true;
                EXPECT_EQ(v[0]->getPosition(), ref(512, q <= 10 ? 450 : 500));
            }

            // Two rows of five boxes, 120 apart. Box 1 is at 272, 190; box 7 has (7 - 1) % 5 = 1
            // and so stands at 392, 70; box 10 ends the lower row at 752, 70.
            for (int k = 1; k <= 10; ++k) {
                eng::Sprite* b = box(k);
                EXPECT_EQ(labelOf(b)->getString(), std::to_string(k));
                EXPECT_EQ(b->getPosition(), ref(272 + 120 * float((k - 1) % 5), k <= 5 ? 190 : 70));
                EXPECT_FLOAT_EQ(b->getScaleX(), kBsx);
                boxPictures.insert(b->getFileName());
            }
            // Sparkles of earlier questions stay in the records, so the check compares with the
            // number before the tap.
            size_t sparkles = played("Sparkle_S_3.mp3").size();
            answer();
            EXPECT_EQ(played("Sparkle_S_3.mp3").size(), sparkles + 1) << "the box with the count is right";
            rt.advance(3.5);
        }
        // With the 3.5 seconds already waited, the last answer is 9.5 seconds old before a new
        // game starts, well past the popup that ends a game.
        rt.advance(6);
    }
    EXPECT_TRUE(aloneEarly);
    EXPECT_TRUE(aloneLate);
    EXPECT_GT(sameCountTwice, 0) << "a count may come twice in a row";
    EXPECT_EQ(boxPictures.size(), 12u) << "every box design turns up";
}

TEST_F(CountingToTenTest, TapsCountThePicturesOneByOneAndCutOffTheLastNumber) {
    start();
    waitOpen();
    // The taps below need indices 0 to 2, so smaller questions are answered until a large enough
    // one comes.
    while (count() < 3) {  // a question with three pictures or more
        tapBox(count());
        waitOpen();
    }
    uint32_t question = played("L22_S1.mp3").back().id;
    auto v = shown();
    // Right boxes speak a number from the same L21_S set, so questions skipped above may have left
    // voices in the records. The new ones start at this index.
    size_t before = played("L21_S").size();
    // Picture 2 becomes "1", picture 0 becomes "2", the second tap on 2 is ignored, picture 1
    // becomes "3" and the last tap on 0 is ignored. Five taps therefore give three numbers and
    // three voices.
    for (size_t i : {2u, 0u, 2u, 1u, 0u}) rt.tap(headless::centreOf(v[i]));  // quick taps
    std::map<size_t, std::string> want = {{2, "1"}, {0, "2"}, {1, "3"}};
    for (auto& [i, text] : want) {
        SCOPED_TRACE("picture " + std::to_string(i));
        EXPECT_TRUE(labelOf(v[i])->isVisible());
        EXPECT_EQ(labelOf(v[i])->getString(), text);
        EXPECT_EQ(v[i]->getOpacity(), 200);
        EXPECT_EQ(v[i]->getTag(), 2);
    }
    auto voices = played("L21_S");
    ASSERT_EQ(voices.size(), before + 3);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(voices[before + k].file, "L21_S" + std::to_string(k + 1) + ".mp3");
    std::set<uint32_t> stopped;
    for (const Record& r : effects("stop")) stopped.insert(r.id);
    EXPECT_TRUE(stopped.count(voices[before].id)) << "the next number cuts the last one off";
    EXPECT_TRUE(stopped.count(voices[before + 1].id));
    EXPECT_FALSE(stopped.count(question)) << "the question voice is never cut off";
    EXPECT_EQ(VocalSound, voices.back().id);
    rt.advance(0.4);
    EXPECT_FLOAT_EQ(v[2]->getScaleX(), kBsx) << "back from the bounce";
}

TEST_F(CountingToTenTest, AWrongBoxBuzzesAndShakesEachTimeTheRightOneFinishes) {
    start();
    waitOpen();
    // Tag 2 marks a counted picture. Counting one before the wrong taps lets the loop show that a
    // mistake does not clear the count.
    rt.tap(headless::centreOf(shown()[0]));  // one picture counted
    int wrong = wrongBox();
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE("wrong tap " + std::to_string(k));
        tapBox(wrong);
        EXPECT_EQ(played("Wrong_Sound.mp3").size(), size_t(k));
        EXPECT_EQ(VocalSound, played("Wrong_Sound.mp3").back().id);
        // The shake is sampled 0.05, 0.15 and 0.35 seconds after the tap: tilted one way, then the
        // other, then exactly upright. Being upright again before the next round lets each tap
        // show a shake of its own.
        rt.advance(0.05);
        EXPECT_LT(box(wrong)->getRotation(), 0.f);
        rt.advance(0.1);
        EXPECT_GT(box(wrong)->getRotation(), 0.f);
        rt.advance(0.2);
        EXPECT_EQ(box(wrong)->getRotation(), 0.f);
        EXPECT_TRUE(open());
        EXPECT_EQ(shown()[0]->getTag(), 2) << "counted pictures stay counted";
    }
    // A tap on empty ground does nothing.
    size_t records = rt.records().size();
    rt.tap(ref(950, 300));
    EXPECT_EQ(rt.records().size(), records);

    int right = count();
    double t = tapBox(right);
    // The right box says its own number at the moment of the tap. The single sparkle checked next
    // also shows that the three wrong taps made none.
    EXPECT_EQ(played("L21_S").back().file, "L21_S" + std::to_string(right) + ".mp3");
    EXPECT_NEAR(played("L21_S").back().t, t, 1e-6);
    EXPECT_EQ(played("Sparkle_S_3.mp3").size(), 1u);
    EXPECT_FALSE(open());
    ASSERT_EQ(particles("Posi_Part.plist"), 1);
    EXPECT_EQ(headless::firstByImage(scene(), "Posi_Part.plist")->getPosition(), box(right)->getPosition());
    rt.advance(0.2);
    EXPECT_LT(box(right)->getScaleX(), kBsx) << "the right box bounces";
}

TEST_F(CountingToTenTest, ARightBoxIsPraisedThenTheNextQuestionIsSpoken) {
    start();
    eng::Button* sb = button("Sound_On_BTN.png");
    rt.advance(0.5);
    // Half a second in, the scene does not take input yet. The full opacity afterwards shows that
    // the button did not even begin its rest, which would dim it to 150.
    rt.tap(headless::centreOf(sb));  // still building: nothing
    EXPECT_TRUE(played("L22_S1.mp3").empty());
    EXPECT_EQ(sb->getOpacity(), 255);
    rt.advance(0.5);
    ASSERT_EQ(played("L22_S1.mp3").size(), 1u);
    EXPECT_NEAR(played("L22_S1.mp3")[0].t, 1.0, 1e-6);
    EXPECT_EQ(sb->getOpacity(), 150);
    EXPECT_FALSE(sb->isTouchEnabled());
    rt.advance(1.0);
    EXPECT_EQ(sb->getOpacity(), 255);
    EXPECT_TRUE(sb->isTouchEnabled());
    rt.tap(headless::centreOf(sb));
    EXPECT_EQ(played("L22_S1.mp3").size(), 2u) << "the button asks again";
    // Lets the rest after the second asking run out. Otherwise the tap during the praise below
    // could be refused because the button rests, and would prove nothing about the praise.
    rt.advance(1.0);

    // Taken now because box(1) will return the new box after the change, while the old one must
    // still be watched as it shrinks.
    eng::Sprite* firstBox = box(1);
    eng::Sprite* firstItem = items[0];
    double t = tapBox(count());  // without counting
    rt.key(eng::kKeyBack);       // praising: the back key does nothing
    rt.advance(0.5);
    rt.tap(headless::centreOf(sb));
    EXPECT_EQ(played("L22_S1.mp3").size(), 2u);
    rt.advance(0.5);
    auto praise = played("Vocal_S_");
    ASSERT_EQ(praise.size(), 1u);
    EXPECT_NEAR(praise[0].t, t + 1, 1e-6);
    EXPECT_EQ(particles("Comp_Clean.plist"), 1);
    rt.advance(2.5);  // t + 3.5: shrinking
    EXPECT_EQ(played("Vocal_S_").size(), 1u) << "praised once";
    EXPECT_LT(firstBox->getScaleX(), kBsx);
    EXPECT_GT(firstBox->getScaleX(), 0.f);
    EXPECT_LT(firstItem->getScaleX(), kBsx);
    EXPECT_EQ(counterText(), "2/30");
    // The boxes are replaced while the pictures stay and get a new image, so firstBox differs from
    // box(1) but items[0] is still valid. Input stays closed for one more second, as at the start
    // of the game.
    rt.advance(0.5);  // t + 4: the next question
    EXPECT_NE(box(1), firstBox);
    EXPECT_EQ(firstBox->getScaleX(), 0.f);
    EXPECT_EQ(items[0]->getFileName(), "L26_Item_2.png");
    EXPECT_FALSE(open());
    rt.advance(1.0);
    EXPECT_TRUE(open());
    EXPECT_NEAR(played("L22_S1.mp3").back().t, t + 5, 1e-6);
    // The first scene is entered from nothing, so its from is empty. Any record with a name there
    // would mean that the back key pressed during the praise had left the scene.
    for (const Record& r : rt.records()) {
        if (r.kind == "scene") {
            EXPECT_EQ(r.from, "") << "still here, left for " << r.to;
        }
    }
}

TEST_F(CountingToTenTest, TheThirtiethRightBoxBringsThePopupWithTheCounterAt30) {
    start();
    double t = 0;
    for (int q = 1; q <= 30; ++q) {
        t = answer();
        // No wait after question 30, so the clock is still at the last answer and the checks below
        // can begin before t + 3.
        if (q < 30) rt.advance(3.5);
    }
    rt.advance(t + 2.9 - rt.now());
    EXPECT_TRUE(played("Welldone.mp3").empty());
    rt.advance(0.1);
    ASSERT_EQ(played("Welldone.mp3").size(), 1u);
    EXPECT_NEAR(played("Welldone.mp3")[0].t, t + 3, 1e-6);
    // This stands at t + 4.95 and the next step at t + 5.05, so the popup must appear within a
    // tenth of a second around t + 5.
    rt.advance(1.95);
    EXPECT_FALSE(headless::popupShown(scene()));
    rt.advance(0.1);
    EXPECT_TRUE(headless::popupShown(scene()));
    EXPECT_EQ(counterText(), "30/30");
    EXPECT_FALSE(button("Back_BTN.png")->isTouchEnabled());
}

TEST_F(CountingToTenTest, SoundOffRunsSilentlyAndLeavesTheVoiceIdAlone) {
    // Both are set before the scene starts, so building it is silent too. 77 is a marker: a voice
    // that stored its id would overwrite it.
    MUSIC = 0;
    VocalSound = 77;
    start();
    waitOpen();
    EXPECT_EQ(button("Sound_On_BTN.png")->getOpacity(), 150) << "the sound button still rests";
    eng::Sprite* p = shown()[0];
    rt.tap(headless::centreOf(p));
    EXPECT_EQ(labelOf(p)->getString(), "1");
    // A wrong box, then the right one, so the buzzer, the number, the sparkle and the praise all
    // get their chance to break the silence. Waiting until t + 5 also covers the next question
    // being spoken.
    tapBox(wrongBox());
    double t = tapBox(count());
    rt.advance(t + 5 - rt.now());
    EXPECT_TRUE(open());
    EXPECT_EQ(counterText(), "2/30");
    for (const Record& r : rt.records()) EXPECT_NE(r.kind, "effect") << r.file;
    EXPECT_EQ(VocalSound, 77u);
}

}  // namespace
