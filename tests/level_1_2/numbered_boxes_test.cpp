// Numbered boxes, with twelve pictures and with seven: the board of the
// first question, the runs of later questions and their layout, the two
// filled boxes, drops into the right box, into a wrong one and without
// moving, pictures that cannot be picked, the praise of a full run and the
// fifteen questions up to the popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "autoplay/players/NumberedBoxes.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"
#include "tests/support/play.h"

using eng::Vec2;
using headless::Record;

namespace {

const char* kBox = "L1_Item_7_Box.png";

struct LaterRun {
    Vec2 origin;
    int lastFirst;  // the largest first number of a run of this size
};

struct Activity {
    const char* scene;
    int store;
    int count;
    const char* picturePrefix;
    std::vector<Vec2> firstBoard;  // reference frame, box n at [n - 1]
    std::vector<Vec2> trayCells;   // reference frame
    std::map<int, LaterRun> laterRuns;
};

std::vector<Vec2> grid(Vec2 origin, int n, int perRow, float dx, float dy) {
    std::vector<Vec2> v;
    v.reserve(size_t(n));
    for (int i = 0; i < n; ++i) v.push_back({origin.x + dx * float(i % perRow), origin.y - dy * float(i / perRow)});
    return v;
}

const Activity kTwelve{
    "Level_1_2",
    7,
    12,
    "L1_Item_7_",
    grid({312, 600}, 12, 3, 200, 90),  // four rows of three, down to y = 330
    grid({212, 200}, 12, 4, 200, 80),  // three rows of four at y = 200, 120, 40
    {{3, {{312, 450}, 9}},
     {4, {{412, 500}, 8}},
     {5, {{312, 500}, 7}},
     {6, {{312, 500}, 6}},
     {7, {{312, 550}, 5}},
     {8, {{312, 550}, 4}}},
};

const Activity kSeven{
    "Level_1_3",
    8,
    7,
    "L1_Item_8_",
    grid({312, 550}, 7, 3, 200, 90),  // 3, 3 and 1 at y = 550, 460, 370
    {{212, 200}, {412, 200}, {612, 200}, {812, 200}, {262, 100}, {462, 100}, {662, 100}},
    {{3, {{312, 450}, 5}}, {4, {{412, 500}, 4}}, {5, {{312, 500}, 3}}, {6, {{312, 500}, 2}}},
};

// Names the activity in failure messages.
void PrintTo(const Activity& a, std::ostream* os) { *os << a.scene; }

bool onScreen(eng::Node* n) {
    Vec2 p = n->getPosition();
    return headless::isSeen(n) && p.x >= 0 && p.x <= 1136 && p.y >= 0 && p.y <= 640;
}
std::string fileOf(eng::Node* n) { return dynamic_cast<eng::Sprite*>(n)->getFileName(); }
void expectAt(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

class NumberedBoxesTest : public ParamPlayTest<Activity> {
protected:
    NumberedBoxesTest() : BasicPlayTest(5) {}
    const Activity& a = GetParam();

    void start() {
        STORE_L1 = a.store;
        startScene(a.scene);
    }

    // The open question's boxes on the board, by number.
    std::map<int, eng::Node*> board() {
        std::map<int, eng::Node*> m;
        for (eng::Node* n : headless::findAll(scene(), [](eng::Node* x) {
                 return headless::imageStartsWith(x, "L1_Item_") && x->getLocalZOrder() == 0 && onScreen(x);
             }))
            m[n->getTag()] = n;
        return m;
    }
    // The open question's pictures lying in the tray (free ones and the
    // empty boxes left by the filled ones).
    std::vector<eng::Node*> tray() {
        return headless::findAll(scene(), [](eng::Node* x) {
            return headless::imageStartsWith(x, "L1_Item_") && x->getLocalZOrder() >= 1 && onScreen(x);
        });
    }
    eng::Node* freePicture(int n) {
        for (eng::Node* p : autoplay::boxes::freePictures(scene()))
            if (p->getTag() == n) return p;
        return nullptr;
    }
    eng::Node* anyFreePicture() {
        auto v = autoplay::boxes::freePictures(scene());
        return v.empty() ? nullptr : v.front();
    }
    // Waits until the question is open and its pictures have grown in.
    void waitForQuestion() {
        for (int i = 0; i < 600 && !(open() && anyFreePicture() && anyFreePicture()->getScaleX() == kBsx); ++i)
            rt.frames(1);
        ASSERT_TRUE(open());
    }
    // Drops picture n into box n; returns when the finger lifts.
    double place(int n) {
        eng::Node* p = freePicture(n);
        EXPECT_NE(p, nullptr) << "picture " << n;
        if (!p) return rt.now();
        rt.drag(headless::centreOf(p), board().at(n)->getPosition(), 10);
        return rt.now();
    }
    // Fills every empty box of the open question, checking that the
    // question stays open until the last one is filled; returns the last
    // drop's time and counts the drops.
    double fillBoard(int* drops = nullptr) {
        double t = rt.now();
        int n = 0;
        for (; n < a.count && open(); ++n) {
            EXPECT_FALSE(autoplay::boxes::emptyBoxes(scene()).empty()) << "open with every box filled";
            auto m = autoplay::boxes::right(scene());
            if (!m) break;
            rt.drag(m->from, m->to, m->steps);
            t = rt.now();
        }
        EXPECT_TRUE(autoplay::boxes::emptyBoxes(scene()).empty()) << "closed with a box still empty";
        if (drops) *drops = n;
        return t;
    }
    int dotsAt(Vec2 p) {
        int k = 0;
        for (eng::Node* d : headless::findByImage(scene(), "dott_sprite.png"))
            if (d->getPosition().distance(p) < 1e-3f) ++k;
        return k;
    }
};

TEST_P(NumberedBoxesTest, TheFirstQuestionShowsEveryBoxWithTwoFilledAndTheWholeTray) {
    start();
    rt.advance(1.5);
    EXPECT_TRUE(open());
    EXPECT_EQ(counterText(), "1/15");

    auto b = board();
    ASSERT_EQ(int(b.size()), a.count);
    std::set<int> filled;
    for (int n = 1; n <= a.count; ++n) {
        eng::Node* box = b.at(n);
        expectAt(box->getPosition(), ref(a.firstBoard[size_t(n - 1)].x, a.firstBoard[size_t(n - 1)].y),
                 "box " + std::to_string(n));
        EXPECT_FLOAT_EQ(box->getScaleX(), kBsx);
        EXPECT_FLOAT_EQ(box->getScaleY(), kSy);
        eng::Label* label = labelOf(box);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), std::to_string(n));
        if (fileOf(box) != kBox) {
            // A filled box shows its own picture and hides its number.
            EXPECT_EQ(fileOf(box), a.picturePrefix + std::to_string(n - 1) + ".png");
            EXPECT_FALSE(label->isVisible());
            filled.insert(n);
        } else {
            EXPECT_TRUE(label->isVisible());
        }
    }
    EXPECT_EQ(filled.size(), 2u);

    // Every tray cell holds a picture; the filled boxes' pictures have left
    // empty boxes behind, and all the others can still be picked up.
    std::vector<eng::Node*> t = tray();
    ASSERT_EQ(int(t.size()), a.count);
    std::set<std::pair<int, int>> cells, seen;
    for (Vec2 c : a.trayCells) cells.insert({int(c.x * kSx + 0.5f), int(c.y * kSy + 0.5f)});
    int emptyInTray = 0;
    for (eng::Node* p : t) {
        seen.insert({int(p->getPosition().x + 0.5f), int(p->getPosition().y + 0.5f)});
        if (fileOf(p) == kBox) {
            ++emptyInTray;
            EXPECT_EQ(p->getTag(), 100);
        } else {
            EXPECT_EQ(fileOf(p), a.picturePrefix + std::to_string(p->getTag() - 1) + ".png");
            EXPECT_EQ(filled.count(p->getTag()), 0u);
        }
    }
    EXPECT_EQ(seen, cells);
    EXPECT_EQ(emptyInTray, 2);
}

TEST_P(NumberedBoxesTest, ARightDropFillsTheBoxSpeaksThePictureAndKeepsTheQuestionOpen) {
    start();
    waitForQuestion();
    eng::Node* p = anyFreePicture();
    int n = p->getTag();
    eng::Node* box = board().at(n);
    double t = place(n);

    auto voice = played("L1" + std::to_string(a.store) + "_Item_S");
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_EQ(voice[0].file, "L1" + std::to_string(a.store) + "_Item_S" + std::to_string(n - 1) + ".mp3");
    EXPECT_NEAR(voice[0].t, t, 1e-6);
    auto sparkle = played("Sparkle_S_3.mp3");
    ASSERT_EQ(sparkle.size(), 1u);
    EXPECT_NEAR(sparkle[0].t, t, 1e-6);
    ASSERT_EQ(particles("Posi_Part.plist"), 1);
    expectAt(headless::firstByImage(scene(), "Posi_Part.plist")->getPosition(), box->getPosition(), "sparkles");

    EXPECT_EQ(fileOf(box), a.picturePrefix + std::to_string(n - 1) + ".png");
    EXPECT_FALSE(labelOf(box)->isVisible());
    EXPECT_EQ(p->getTag(), 100);
    EXPECT_FALSE(onScreen(p));
    // The child goes on with the next picture at once.
    EXPECT_TRUE(open());
    eng::Node* next = anyFreePicture();
    ASSERT_NE(next, nullptr);
    place(next->getTag());
    EXPECT_EQ(played("Sparkle_S_3.mp3").size(), 2u);
}

// A picture lifted over a box with another number, or lifted where it was
// picked up (its dot still off screen), goes back to its cell with a swipe;
// the question stays open.
TEST_P(NumberedBoxesTest, WrongBoxesAndLiftsWithoutMovingSendThePictureBack) {
    start();
    waitForQuestion();
    struct Case {
        const char* name;
        bool moveToOtherBox;
    };
    for (Case c : {Case{"another box", true}, Case{"no move", false}}) {
        SCOPED_TRACE(c.name);
        eng::Node* p = anyFreePicture();
        int n = p->getTag();
        Vec2 cell = p->getPosition();
        eng::Node* other = nullptr;
        for (auto& [m, box] : board())
            if (m != n && fileOf(box) == kBox) other = box;
        ASSERT_NE(other, nullptr);
        size_t swipes = played("Swipe_S.mp3").size();
        rt.touchDown(headless::centreOf(p));
        EXPECT_EQ(p->getLocalZOrder(), 2) << "a picked-up picture is drawn over the others";
        if (c.moveToOtherBox) {
            rt.frames(1);
            rt.touchMove(other->getPosition());
            rt.frames(1);
        }
        rt.touchUp(c.moveToOtherBox ? other->getPosition() : headless::centreOf(p));
        // The picture's hit dot is parked again: only the box's own dot is left there.
        EXPECT_EQ(dotsAt(other->getPosition()), 1);
        auto s = played("Swipe_S.mp3");
        ASSERT_EQ(s.size(), swipes + 1);
        EXPECT_NEAR(s.back().t, rt.now(), 1e-6);
        expectAt(p->getPosition(), cell, "back in its cell");
        EXPECT_EQ(p->getTag(), n);
        EXPECT_EQ(fileOf(other), kBox);
        EXPECT_TRUE(labelOf(other)->isVisible());
        EXPECT_TRUE(played("Sparkle_S_3.mp3").empty());
        EXPECT_TRUE(open());
        EXPECT_EQ(counterText(), "1/15");
    }
    // The same picture still goes into its own box afterwards.
    eng::Node* p = anyFreePicture();
    place(p->getTag());
    EXPECT_EQ(played("Sparkle_S_3.mp3").size(), 1u);
}

// A small hand's second finger while a picture is held: it picks nothing up,
// and neither its moves nor its lift take or drop the held picture.
TEST_P(NumberedBoxesTest, ASecondFingerNeitherTakesNorDropsTheHeldPicture) {
    start();
    waitForQuestion();
    auto free = autoplay::boxes::freePictures(scene());
    ASSERT_GE(free.size(), 2u);
    eng::Node* p = free[0];
    eng::Node* other = free[1];
    int n = p->getTag();
    Vec2 otherCell = other->getPosition();
    Vec2 boxAt = board().at(n)->getPosition();
    rt.touchDown(headless::centreOf(p), 0);
    rt.touchMove(boxAt + Vec2{0, 100}, 0);
    rt.touchDown(headless::centreOf(other), 1);
    rt.touchMove(otherCell + Vec2{30, 60}, 1);
    rt.touchUp(otherCell + Vec2{30, 60}, 1);
    EXPECT_TRUE(played("Swipe_S.mp3").empty()) << "the second finger's lift dropped the held picture";
    expectAt(other->getPosition(), otherCell, "the other picture stays in its cell");
    expectAt(p->getPosition(), boxAt + Vec2{0, 100}, "the held picture stays under the first finger");
    rt.touchMove(boxAt, 0);
    rt.touchUp(boxAt, 0);
    EXPECT_EQ(p->getTag(), 100) << "the first finger still places its picture";
    EXPECT_EQ(played("Sparkle_S_3.mp3").size(), 1u);
}

TEST_P(NumberedBoxesTest, TheEmptyBoxesLeftInTheTrayCannotBePickedUp) {
    start();
    waitForQuestion();
    std::vector<eng::Node*> empty;
    for (eng::Node* p : tray())
        if (fileOf(p) == kBox) empty.push_back(p);
    ASSERT_EQ(empty.size(), 2u);
    eng::Node* target = autoplay::boxes::emptyBoxes(scene()).front();
    for (eng::Node* p : empty) {
        Vec2 cell = p->getPosition();
        rt.drag(headless::centreOf(p), target->getPosition(), 10);
        expectAt(p->getPosition(), cell, "an empty box stays in the tray");
        rt.tap(headless::centreOf(p));
    }
    // Nothing was held, so nothing was judged.
    EXPECT_TRUE(played("Swipe_S.mp3").empty());
    EXPECT_TRUE(played("Sparkle_S_3.mp3").empty());
    EXPECT_EQ(fileOf(target), kBox);
}

TEST_P(NumberedBoxesTest, AFullRunIsPraisedAndTheNextQuestionComesFourSecondsLater) {
    start();
    waitForQuestion();
    auto firstBoard = board();
    double t = fillBoard();
    EXPECT_FALSE(open());
    EXPECT_EQ(particles("Comp_Clean.plist"), 0);
    size_t voices = played("L1").size();

    rt.advance(1.0);
    EXPECT_EQ(particles("Comp_Clean.plist"), 1);
    EXPECT_EQ(played("L1").size(), voices) << "no voice in the second praise step";
    EXPECT_TRUE(played("Vocal_S_").empty());

    rt.advance(2.0);
    auto praise = played("Vocal_S_");
    ASSERT_EQ(praise.size(), 1u);
    EXPECT_NEAR(praise[0].t, t + 3, 1e-6);
    EXPECT_EQ(counterText(), "2/15");
    rt.advance(1.0);  // t + 4: the old question has shrunk, the new one is built
    for (auto& [n, box] : firstBoard) EXPECT_EQ(box->getScaleX(), 0.f) << "box " << n;
    EXPECT_FALSE(open());
    rt.advance(0.95);
    EXPECT_FALSE(open());
    rt.advance(0.05);  // t + 5
    EXPECT_TRUE(open());
    EXPECT_FALSE(board().empty());
}

// Later questions: runs of every size from the table, laid out in rows of
// three (two for a run of four), two boxes filled, and, after the first
// question, never box 12 with twelve pictures; with seven a run can end at 7.
TEST_P(NumberedBoxesTest, LaterRunsComeFromTheTableAndAreLaidOutRowByRow) {
    std::set<int> sizes, ends;
    std::map<int, std::set<int>> firsts;
    for (int game = 0; game < 3; ++game) {  // three games, one random stream
        start();
        for (int q = 1; q <= 15; ++q) {
            waitForQuestion();
            auto b = board();
            ASSERT_FALSE(b.empty());
            int first = b.begin()->first, boxes = int(b.size()), last = b.rbegin()->first;
            EXPECT_EQ(last - first + 1, boxes) << "the numbers of a run are consecutive";
            int filled = 0;
            for (auto& [n, box] : b) filled += fileOf(box) != kBox;
            EXPECT_EQ(filled, 2);
            if (q > 1) {
                auto r = a.laterRuns.find(boxes);
                ASSERT_NE(r, a.laterRuns.end()) << boxes << " boxes";
                EXPECT_GE(first, 1);
                EXPECT_LE(first, r->second.lastFirst);
                std::vector<Vec2> want = grid(r->second.origin, boxes, boxes == 4 ? 2 : 3, 200, 90);
                for (int i = 0; i < boxes; ++i)
                    expectAt(b.at(first + i)->getPosition(), ref(want[size_t(i)].x, want[size_t(i)].y),
                             std::to_string(boxes) + " boxes, box " + std::to_string(first + i));
                if (a.count == 12) {
                    EXPECT_LE(last, 11) << "box 12 after the first question";
                }
                sizes.insert(boxes);
                ends.insert(last);
                firsts[boxes].insert(first);
                // The distractors stay in the tray: every picture is there,
                // and one dropped on the board comes back with a swipe.
                EXPECT_EQ(int(tray().size()), a.count);
                for (eng::Node* p : autoplay::boxes::freePictures(scene())) {
                    if (b.count(p->getTag())) continue;
                    Vec2 cell = p->getPosition();
                    size_t swipes = played("Swipe_S.mp3").size();
                    rt.drag(headless::centreOf(p), autoplay::boxes::emptyBoxes(scene()).front()->getPosition(), 6);
                    EXPECT_EQ(played("Swipe_S.mp3").size(), swipes + 1);
                    expectAt(p->getPosition(), cell, "a distractor back in its cell");
                    break;
                }
            }
            // Two boxes come filled: a run of three needs a single drop.
            int drops = 0;
            fillBoard(&drops);
            EXPECT_EQ(drops, boxes - 2);
            EXPECT_FALSE(open());
        }
        rt.advance(10);
    }
    EXPECT_EQ(sizes.size(), a.laterRuns.size()) << "every size of run was drawn";
    if (a.count == 7) {
        EXPECT_EQ(ends.count(7), 1u) << "a later run ending at 7";
    }
}

TEST_P(NumberedBoxesTest, FifteenQuestionsBringWelldoneAndThePopupThenReplayStartsAgain) {
    start();
    double t = 0;
    for (int q = 1; q <= 15; ++q) {
        waitForQuestion();
        EXPECT_EQ(counterText(), std::to_string(q) + "/15");
        t = fillBoard();
    }
    ASSERT_NO_FATAL_FAILURE(expectWelldoneThreeSecondsAfter(t));
    EXPECT_EQ(counterText(), "15/15");
    EXPECT_FALSE(headless::popupShown(scene()));
    rt.advance(2.0);
    EXPECT_TRUE(headless::popupShown(scene()));
    EXPECT_FALSE(open());

    rt.advance(1.0);
    auto* replay = headless::firstByImage(scene(), "Replay_BTN.png");
    ASSERT_NE(replay, nullptr);
    rt.tap(headless::centreOf(replay));
    std::vector<Record> changes;
    for (const Record& r : rt.records())
        if (r.kind == "scene") changes.push_back(r);
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes.back().from, a.scene);
    EXPECT_EQ(changes.back().to, a.scene);
    rt.advance(2.0);
    EXPECT_EQ(counterText(), "1/15");
    EXPECT_EQ(int(board().size()), a.count);
}

INSTANTIATE_TEST_SUITE_P(Sets, NumberedBoxesTest, ::testing::Values(kTwelve, kSeven),
                         [](const ::testing::TestParamInfo<Activity>& i) { return std::string(i.param.scene); });

}  // namespace
