// Missing numbers, played on the headless runtime: the rows and the grid
// over many questions, the row growing in before the grid, circles that say
// their number when picked up, drops that count only on their own place,
// praise after the last missing number, the thirtieth row and silence with
// sound off.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"
#include "tests/support/play.h"

using eng::Vec2;
using headless::Record;

namespace {

// Tag of a piece that cannot be picked up, because its number was given or has been placed. It
// lies outside 1 to 25, so it cannot be mistaken for a number.
const int kNone = 100;

// Keeps the arrival order of the nodes, on which readQuestion relies to pair gaps, pieces and
// dots.
std::vector<eng::Sprite*> inArrival(eng::Node* root, const std::string& prefix) {
    std::vector<eng::Sprite*> s;
    for (eng::Node* n : play::inArrival(root, [&](eng::Node* x) { return headless::imageStartsWith(x, prefix); }))
        s.push_back(as<eng::Sprite>(n));
    return s;
}

// Nodes that are not in play are parked beyond 10000 on both axes: gaps of numbers outside the
// row, placed pieces, and the dots of pieces nobody is dragging.
bool far(const eng::Node* n) { return n->getPositionX() > 1e4f && n->getPositionY() > 1e4f; }
// Twelve colours repeat over the 25 numbers: 12 gets colour 12, 13 starts again at 1, and 25 has
// 24 % 12 + 1 = 1.
std::string colourOf(int k) { return eng::strFormat("L28_Circle_%d.png", (k - 1) % 12 + 1); }

// One question as the child sees it; index k - 1 holds the nodes of number k.
struct Question {
    std::vector<eng::Sprite*> gaps, pieces, gapDots, pieceDots;
    std::vector<int> row, given, missing;  // numbers of the row, left to right
    // False for the empty question that readQuestion returns when it finds too few nodes. Check it
    // before gap() or piece(), which index without a range check.
    bool ok() const { return gaps.size() == 25; }
    eng::Sprite* gap(int k) const { return gaps[size_t(k - 1)]; }
    eng::Sprite* piece(int k) const { return pieces[size_t(k - 1)]; }
};

// The circles and dots made last: per number a gap, then its dot, then a
// piece, then its dot.
Question readQuestion(eng::Node* root) {
    Question q;
    // The prefix matches the blank circle as well as the coloured ones. Both are needed, since a
    // gap or piece may have either picture and leaving one out would shift the pairs.
    auto circles = inArrival(root, "L28_Circle");
    auto dots = inArrival(root, "dott_sprite");
    if (circles.size() < 50 || dots.size() < 50) return q;
    // Circles of the last question may still be in the tree, so only the newest 50 count. Among
    // them even places are gaps and odd places pieces, so numbers 1 to 25 come in order.
    for (size_t i = circles.size() - 50; i < circles.size(); i += 2) {
        q.gaps.push_back(circles[i]);
        q.pieces.push_back(circles[i + 1]);
    }
    for (size_t i = dots.size() - 50; i < dots.size(); i += 2) {
        q.gapDots.push_back(dots[i]);
        q.pieceDots.push_back(dots[i + 1]);
    }
    for (int k = 1; k <= 25; ++k)
        if (!far(q.gap(k))) q.row.push_back(k);
    std::sort(q.row.begin(), q.row.end(),
              [&](int a, int b) { return q.gap(a)->getPositionX() < q.gap(b)->getPositionX(); });
    // Call this before anything is placed. A placed piece gets the tag kNone too, so a reading in
    // the middle of a question would list its number as given.
    for (int k : q.row) (q.piece(k)->getTag() == kNone ? q.given : q.missing).push_back(k);
    return q;
}

class MissingNumbersTest : public PlayTest {
protected:
    MissingNumbersTest() : PlayTest(3) {}
    Question q;

    void start() {
        STORE_L2 = 8;
        startScene("Level_2_8");
        q = readQuestion(scene());
        ASSERT_TRUE(q.ok());
    }
    void waitOpen() {
        PlayTest::waitOpen();
        rt.advance(0.5);  // the grid has grown in
        // Each question makes new circles, so the pointers read for the last one no longer show
        // what is in play.
        q = readQuestion(scene());
    }
    double dropAt(int k, Vec2 to) {
        rt.drag(headless::centreOf(q.piece(k)), to, 10);
        return rt.now();
    }
    // Drops the piece exactly on its own gap, where the two dots coincide and the drop must count.
    double place(int k) { return dropAt(k, q.gap(k)->getPosition()); }
    // Fills the row; the time of the last placement.
    double answer() {
        waitOpen();
        double t = 0;
        // q.missing was read before the first drop and is not refreshed, so the loop runs over the
        // full list although tags change on the way. Rows hold at least four numbers with two
        // given, so there are always two or more drops.
        for (int k : q.missing) t = place(k);
        return t;
    }
    std::vector<uint32_t> stoppedIds() {
        std::vector<uint32_t> r;
        for (const Record& x : effects("stop")) r.push_back(x.id);
        return r;
    }
    static bool full(const eng::Node* n) { return n->getScaleX() == kBsx && n->getScaleY() == kSy; }
};

TEST_F(MissingNumbersTest, EveryRowIsCentredAndInOrderWithTwoGivenAndTheGridHoldsAllTwentyFive) {
    start();
    // std::set needs an ordering for Vec2: by x, then by y. Positions are compared exactly, so the
    // expected places must be worked out through ref() like the real ones.
    std::set<Vec2, bool (*)(Vec2, Vec2)> grid([](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Rows of nine, nine and seven places, 100 apart. Place 0 is at 112, 270, place 9 at 112, 170,
    // and place 18 starts the short row at 212, 70, which keeps its seven places centred on 512.
    for (int p = 0; p < 25; ++p) {
        int row = p / 9, col = p % 9;
        grid.insert(ref(row < 2 ? 112.f + 100.f * col : 212.f + 100.f * col, 270.f - 100.f * row));
    }
    std::map<size_t, int> lengths;
    std::set<int> firsts, lasts;
    for (int seed = 1; seed <= 300; ++seed) {
        // A fixed seed per round makes the 300 layouts the same on every run, so a failure can be
        // repeated. The scenes are created but not shown, since the layout is complete once they
        // are made.
        eng::randomSource().reseed(uint64_t(seed) * 104729u);
        eng::Scene* s = game::createSceneByName("Level_2_8");
        ASSERT_NE(s, nullptr);
        Question x = readQuestion(s);
        ASSERT_TRUE(x.ok());
        size_t n = x.row.size();
        ASSERT_GE(n, 4u);
        ASSERT_LE(n, 8u);
        ++lengths[n];
        firsts.insert(x.row.front());
        lasts.insert(x.row.back());
        // Each extra number moves the left end by half a step. Four numbers run from 362 to 662,
        // eight from 162 to 862, both centred on 512.
        float left = 362.f - 50.f * float(n - 4);
        for (size_t j = 0; j < n; ++j) {
            EXPECT_EQ(x.row[j], x.row[0] + int(j)) << "consecutive numbers";
            EXPECT_EQ(x.gap(x.row[j])->getPosition(), ref(left + 100.f * float(j), 500));
            EXPECT_EQ(x.gapDots[size_t(x.row[j] - 1)]->getPosition(), x.gap(x.row[j])->getPosition());
        }
        EXPECT_LE(x.row.back(), 24) << "25 never belongs to a row";
        ASSERT_EQ(x.given.size(), 2u);
        for (int k = 1; k <= 25; ++k) {
            // Gap and piece of a number are opposites. A given number is coloured and labelled in
            // the row and blank in the grid; a missing one is blank in the row and coloured in the
            // grid.
            bool given = std::count(x.given.begin(), x.given.end(), k) > 0;
            EXPECT_EQ(x.gap(k)->getTag(), k);
            EXPECT_EQ(x.gap(k)->getFileName(), given ? colourOf(k) : "L28_Circle.png") << k;
            EXPECT_EQ(labelOf(x.gap(k))->isVisible(), given) << k;
            EXPECT_EQ(labelOf(x.gap(k))->getString(), std::to_string(k));
            EXPECT_EQ(x.piece(k)->getTag(), given ? kNone : k) << k;
            EXPECT_EQ(x.piece(k)->getFileName(), given ? "L28_Circle.png" : colourOf(k)) << k;
            EXPECT_EQ(labelOf(x.piece(k))->isVisible(), !given) << k;
            EXPECT_TRUE(far(x.pieceDots[size_t(k - 1)]));
        }
        // Two pieces on the same place would collapse into one entry, so 25 pieces equal the 25
        // grid places only when none is shared and none is empty.
        std::set<Vec2, bool (*)(Vec2, Vec2)> placed(grid.key_comp());
        for (eng::Sprite* p : x.pieces) placed.insert(p->getPosition());
        EXPECT_TRUE(placed == grid) << "every grid place holds one circle";
        if (seed % 25 == 0) rt.frames(1);  // the scenes never shown are freed
    }
    EXPECT_EQ(lengths.size(), 5u) << "rows of four to eight";
    EXPECT_EQ(*firsts.begin(), 1);
    EXPECT_EQ(*lasts.rbegin(), 24);
}

TEST_F(MissingNumbersTest, TheRowGrowsInFirstInputOpensAtOneSecondThenTheGrid) {
    start();
    EXPECT_EQ(counterText(), "1/30");
    EXPECT_NE(headless::firstByImage(scene(), "L2_BG_8.png"), nullptr);
    EXPECT_EQ(headless::firstByImage(scene(), "Sound_On_BTN.png"), nullptr) << "no sound button";
    EXPECT_EQ(headless::firstByImage(scene(), "Back_BTN.png")->getPosition(), ref(80, 590));
    // Everything starts at scale 0. The row is still at 0 after 0.5 seconds, is growing at 0.95
    // and is full at 1.0, when input opens; the grid then grows until 1.5.
    for (int k = 1; k <= 25; ++k) {
        EXPECT_EQ(q.gap(k)->getScaleX(), 0.f);
        EXPECT_EQ(q.piece(k)->getScaleX(), 0.f);
    }
    rt.advance(0.5);
    EXPECT_EQ(q.gap(q.row[0])->getScaleX(), 0.f);
    rt.advance(0.45);
    EXPECT_FALSE(open());
    EXPECT_GT(q.gap(q.row[0])->getScaleX(), 0.f);
    EXPECT_EQ(q.piece(25)->getScaleX(), 0.f);
    rt.advance(0.05);
    EXPECT_TRUE(open());
    for (int k : q.row) EXPECT_TRUE(full(q.gap(k)));
    // A small limit instead of exactly 0, because the grid may begin to grow in the very frame
    // that opens the input.
    EXPECT_LT(q.piece(25)->getScaleX(), 0.01f);
    rt.advance(0.5);
    for (int k = 1; k <= 25; ++k) EXPECT_TRUE(full(q.piece(k)));
}

TEST_F(MissingNumbersTest, PickingUpACircleSaysItsNumberAndCutsTheNumberStillPlaying) {
    start();
    waitOpen();
    int m = q.missing[0];
    // The finger goes down without lifting, which shows that the number is spoken on picking up
    // and not on dropping.
    rt.touchDown(headless::centreOf(q.piece(m)));
    auto first = played(eng::strFormat("L21_S%d.mp3", m));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(VocalSound, first[0].id);
    EXPECT_EQ(q.piece(m)->getLocalZOrder(), 2);
    rt.touchUp(headless::centreOf(q.piece(m)));  // lifted where it was: back home
    EXPECT_EQ(played("Swipe_S.mp3").size(), 1u);
    EXPECT_EQ(q.piece(m)->getLocalZOrder(), 2) << "it stays in front";

    // 25 is never in the row, but it says its number too.
    rt.tap(headless::centreOf(q.piece(25)));
    auto second = played("L21_S25.mp3");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(VocalSound, second[0].id);
    auto stopped = stoppedIds();
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), first[0].id), stopped.end());

    // The blank circles of the given numbers cannot be picked up.
    size_t voices = played("L21_S").size();
    for (int g : q.given) rt.tap(headless::centreOf(q.piece(g)));
    EXPECT_EQ(played("L21_S").size(), voices);
    // One swipe from the first circle and one from 25. The blank circles add none, so tapping them
    // did not even start a drag.
    EXPECT_EQ(played("Swipe_S.mp3").size(), 2u);
}

TEST_F(MissingNumbersTest, ASecondFingerLeavesTheCircleBeingDraggedAlone) {
    start();
    waitOpen();
    int m = q.missing[0];
    Vec2 midway{568, 420};
    rt.touchDown(headless::centreOf(q.piece(m)), 0);
    rt.touchMove(midway, 0);
    size_t voices = played("L21_S").size();
    Vec2 home25 = q.piece(25)->getPosition();
    // The second finger lands on a circle that could be picked up, moves to the place of m and
    // lifts there. If its moves were taken for those of the first finger, m would be placed and a
    // sparkle heard.
    rt.touchDown(home25, 1);
    rt.touchMove(q.gap(m)->getPosition(), 1);
    rt.touchUp(q.gap(m)->getPosition(), 1);
    EXPECT_EQ(played("L21_S").size(), voices) << "the second finger picks nothing up";
    EXPECT_EQ(q.piece(25)->getPosition(), home25);
    EXPECT_EQ(q.piece(m)->getPosition(), midway) << "the first circle still follows the first finger";
    EXPECT_TRUE(played("Swipe_S.mp3").empty());
    EXPECT_TRUE(played("Sparkle_S_3.mp3").empty());
    // Finishing with the first finger shows that its drag survived the other one lifting.
    rt.touchMove(q.gap(m)->getPosition(), 0);
    rt.touchUp(q.gap(m)->getPosition(), 0);
    EXPECT_EQ(q.piece(m)->getTag(), kNone);
    EXPECT_EQ(played("Sparkle_S_3.mp3").size(), 1u);
}

TEST_F(MissingNumbersTest, ACircleCountsOnlyOnItsOwnPlaceAndTheLastOneBringsThePraise) {
    start();
    waitOpen();
    ASSERT_GE(q.missing.size(), 2u);
    int m = q.missing[0], other = q.missing[1];
    Vec2 home = q.piece(m)->getPosition();
    struct WrongDrop {
        int k;
        Vec2 to;
        const char* what;
    };
    // A drop counts when the dot of the piece overlaps the dot of the gap. An offset of a full dot
    // height plus 2 just misses, and half a height, used further down, still hits.
    float dotHeight = q.gapDots[size_t(m - 1)]->getBoundingBox().size.height;
    std::vector<WrongDrop> wrongs{{25, q.gap(m)->getPosition(), "a number outside the row"},
                                  {m, q.gap(other)->getPosition(), "another number's place"},
                                  {m, q.gap(m)->getPosition() + Vec2{0, dotHeight + 2}, "only roughly near its place"},
                                  {m, q.gap(q.given[0])->getPosition(), "a given number's place"}};
    size_t swipes = 0;
    for (const WrongDrop& w : wrongs) {
        SCOPED_TRACE(w.what);
        // A wrong drop must put the circle back at once, so its place is noted before each drag
        // and compared without letting time pass.
        Vec2 from = q.piece(w.k)->getPosition();
        dropAt(w.k, w.to);
        EXPECT_EQ(q.piece(w.k)->getPosition(), from);
        EXPECT_EQ(played("Swipe_S.mp3").size(), ++swipes);
        EXPECT_TRUE(far(q.pieceDots[size_t(w.k - 1)]));
        EXPECT_TRUE(open());
    }
    EXPECT_TRUE(played("Sparkle_S_3.mp3").empty());
    EXPECT_EQ(q.piece(m)->getPosition(), home);

    // Close enough: the dots overlap.
    double t0 = dropAt(m, q.gap(m)->getPosition() + Vec2{0, dotHeight / 2});
    auto sparkle = played("Sparkle_S_3.mp3");
    ASSERT_EQ(sparkle.size(), 1u);
    EXPECT_NEAR(sparkle[0].t, t0, 1e-6);
    auto bursts = headless::findByImage(scene(), "Posi_Part.plist");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->getPosition(), q.gapDots[size_t(m - 1)]->getPosition());
    // The piece is not left lying on the gap. The gap itself takes the colour and shows its label,
    // while the piece is parked far away and can no longer be picked up.
    EXPECT_EQ(q.gap(m)->getFileName(), colourOf(m));
    EXPECT_TRUE(labelOf(q.gap(m))->isVisible());
    EXPECT_EQ(q.piece(m)->getTag(), kNone);
    EXPECT_TRUE(far(q.piece(m)));
    EXPECT_TRUE(open()) << "more numbers are missing";
    // Longer than the one second after which a full row is praised, so a praise started too early
    // would be heard here.
    rt.advance(1.5);
    EXPECT_TRUE(played("Vocal_S_").empty()) << "no praise voice before the row is full";

    double t = 0;
    // m is already placed and its piece parked off the screen, so it is left out. Its sparkle is
    // still part of the total checked next.
    for (int k : q.missing)
        if (k != m) t = place(k);
    EXPECT_EQ(played("Sparkle_S_3.mp3").size(), q.missing.size());
    EXPECT_FALSE(open());
    size_t changes = sceneChanges().size();
    rt.key(eng::kKeyBack);  // praising: the back key sleeps
    EXPECT_EQ(sceneChanges().size(), changes);
    rt.advance(1.0);
    auto praise = played("Vocal_S_");
    ASSERT_EQ(praise.size(), 1u);
    EXPECT_NEAR(praise[0].t, t + 1, 1e-6);
    EXPECT_NE(headless::firstByImage(scene(), "Comp_Clean.plist"), nullptr);
    rt.advance(2.0);  // t + 3
    EXPECT_EQ(counterText(), "2/30");
    EXPECT_EQ(played("Vocal_S_").size(), 1u);
    rt.advance(0.5);
    EXPECT_LT(q.gap(q.row[0])->getScaleX(), kBsx);
    EXPECT_LT(q.piece(25)->getScaleX(), kBsx);
    rt.advance(0.5);  // t + 4: the next row
    // Read into a new variable so that q keeps the old circles, which can still be checked to have
    // shrunk to 0.
    Question next = readQuestion(scene());
    EXPECT_NE(next.gap(1), q.gap(1));
    EXPECT_EQ(q.gap(q.row[0])->getScaleX(), 0.f);
    EXPECT_FALSE(open());
    rt.advance(1.0);
    EXPECT_TRUE(open());
    rt.key(eng::kKeyBack);  // answering: the back key leads to the menu
    EXPECT_EQ(sceneChanges().size(), changes + 1);
}

TEST_F(MissingNumbersTest, TheThirtiethRowBringsThePopupShowingThirtyOfThirty) {
    start();
    double t = 0;
    for (int i = 1; i <= 30; ++i) {
        t = answer();
        // The counter moves on three seconds after an answer, so right after the last drop it must
        // still show the row just filled.
        ASSERT_EQ(counterText(), eng::strFormat("%d/30", i));
    }
    // A fatal check inside a helper leaves just the helper. This macro ends the test as well, so
    // the popup checks do not run on a wrong time.
    ASSERT_NO_FATAL_FAILURE(expectWelldoneThreeSecondsAfter(t));
    rt.advance(1.95);
    EXPECT_FALSE(headless::popupShown(scene()));
    rt.advance(0.05);
    EXPECT_TRUE(headless::popupShown(scene()));
    EXPECT_EQ(counterText(), "30/30");
    rt.advance(1.0);
    size_t changes = sceneChanges().size();
    // Under the popup the back key must not change the scene, while the Replay button must.
    // Comparing with the count taken before shows which of the two caused the change.
    rt.key(eng::kKeyBack);
    rt.advance(1.0);
    EXPECT_EQ(sceneChanges().size(), changes);
    rt.tap(headless::centreOf(headless::firstByImage(scene(), "Replay_BTN.png")));
    EXPECT_EQ(sceneChanges().size(), changes + 1);
    rt.advance(1.0);
    EXPECT_EQ(rt.sceneName(), "Level_2_8");
    EXPECT_EQ(counterText(), "1/30");
}

TEST_F(MissingNumbersTest, WithSoundOffARowRunsSilentlyWithTheSameTiming) {
    MUSIC = 0;
    VocalSound = 77;
    start();
    waitOpen();
    // Picking up 25 and letting go would normally give a number and a swipe, so this brings in
    // sounds that right placements alone would not.
    rt.tap(headless::centreOf(q.piece(25)));
    double t = 0;
    for (int k : q.missing) t = place(k);
    EXPECT_FALSE(open());
    // The waits add up to t + 5: the counter moves on at t + 3, input is still closed at t + 4.95
    // and opens at t + 5, the same times as with sound.
    rt.advance(3.0);
    EXPECT_EQ(counterText(), "2/30");
    rt.advance(1.95);
    EXPECT_FALSE(open());
    rt.advance(0.05);
    EXPECT_TRUE(open());
    EXPECT_NEAR(rt.now(), t + 5, 1e-6);
    EXPECT_TRUE(played().empty());
    EXPECT_TRUE(stoppedIds().empty());
    EXPECT_EQ(VocalSound, 77u);
}

}  // namespace
