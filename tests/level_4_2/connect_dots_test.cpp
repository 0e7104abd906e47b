// Connect the dots, played on the headless runtime: five consecutive numbers
// in five columns, tapping dots to hear them, drawing a line, right and wrong
// lines with their sounds and shakes, the praise and the bubble wave after
// the last dot, popping bubbles, the end of the twentieth question, and
// silence with sound off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "activities/category4/Level_4_2.h"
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

const Vec2 kEmptySpace{568, 600};  // above every dot (dots stand at most at y 500)

// Compares each axis on its own and strictly, so the tolerance is a square of half-side d, not a
// circle, and a difference of exactly d fails.
bool near(Vec2 a, Vec2 b, float d = 1e-3f) { return std::fabs(a.x - b.x) < d && std::fabs(a.y - b.y) < d; }

// Each test calls start() for a fresh game, then drives it by touches, keys and clock steps, and
// reads results from the level's own accessors and from the runtime's records of sounds and scene
// changes. Dots are named by their number, found through first() and current() at run time, so no
// test depends on which numbers the seed picks. Times returned by drawTo() and answer() are
// absolute, and later steps are measured from them.
class ConnectDotsTest : public ::testing::Test {
protected:
    std::unique_ptr<headless::Runtime> rt;
    // Not owned: it points into the scene run by rt, so every start() must set it again.
    Level_4_2* game = nullptr;

    // The reset stands here and not in start(), so a test can set globals such as MUSIC or
    // VocalSound before start() and the game will still see them.
    void SetUp() override { game::resetSharedState(); }
    // Checks the runtime still alive at the end. A test that calls start() several times has its
    // earlier runtimes, with their records, destroyed before this runs.
    void TearDown() override {
        if (!rt) return;
        EXPECT_TRUE(play::ofKind(*rt, "missing").empty()) << "assets asked for and not found:\n"
                                                          << play::missingList(*rt);
    }
    void start(uint64_t seed = 5) {
        // Assigning the new pointer alone would construct the second runtime while the first still
        // exists, so the old one is destroyed first.
        rt.reset();  // one runtime at a time
        rt = std::make_unique<headless::Runtime>(seed);
        STORE_L4 = 2;
        eng::Scene* s = game::createSceneByName("Level_4_2");
        ASSERT_NE(s, nullptr);
        rt->runScene(s);
        game = dynamic_cast<Level_4_2*>(headless::sceneLayer(rt->scene()));
        ASSERT_NE(game, nullptr);
    }
    eng::Node* scene() { return rt->scene(); }
    bool open() { return headless::inputOpen(scene()); }
    // Steps frame by frame and returns at once if input is already open. The limit of 900 frames
    // is 15 s at 60 frames a second, enough for the longest normal wait: about 13 s from the last
    // line of one question to the opening of the next.
    void waitOpen() {
        for (int i = 0; i < 900 && !open(); ++i) rt->frames(1);
        ASSERT_TRUE(open());
    }
    int first() { return game->lowest(); }
    // k is the number written on the dot, 1 to 20, not its place among the five. Numbers not in
    // the question give a point far off the screen.
    Vec2 at(int k) { return game->dot(k)->getPosition(); }
    // Draws a line from the current dot to a point; the time the finger lifts.
    double drawTo(Vec2 to) {
        rt->drag(at(game->current()), to, 10);
        return rt->now();
    }
    // Needs a next dot in the question, so current() must be below first() + 4.
    double joinNext() { return drawTo(at(game->current() + 1)); }
    // Joins all five dots of the open question; the time of the last line.
    double answer() {
        // With a lowest number of 7 this draws 7-8, 8-9, 9-10 and 10-11, four lines for five dots.
        // Lines already drawn are not repeated, because the loop goes on from current(). The
        // lowest number stays the same after the last line, until the next question is built.
        waitOpen();
        double t = 0;
        while (game->current() < first() + 4) t = joinNext();
        return t;
    }
    std::vector<Record> effects(const std::string& op, const std::string& prefix) {
        return play::effects(*rt, op, prefix);
    }
    std::vector<Record> played(const std::string& prefix = "") { return effects("play", prefix); }
    std::vector<Record> sceneChanges() { return play::sceneChanges(*rt); }
    std::string counterText() { return play::counterText(scene()); }
    eng::Button* button(const std::string& image) {
        return dynamic_cast<eng::Button*>(headless::firstByImage(scene(), image));
    }
    int count(const std::string& image) { return int(headless::findByImage(scene(), image).size()); }
    // Both coordinates must be far out. The slack of 1 lets a node parked at exactly 1e5 pass the
    // strict comparison.
    bool far(const eng::Node* n) { return n->getPositionX() > 1e5f - 1 && n->getPositionY() > 1e5f - 1; }
};

TEST_F(ConnectDotsTest, EveryQuestionScattersFiveConsecutiveNumbersOverFiveColumns) {
    start();
    EXPECT_EQ(rt->records().front().name, "bannerEnabled");
    EXPECT_EQ(button("Back_BTN.png")->getPosition(), ref(80, 590));
    EXPECT_EQ(button("Sound_On_BTN.png"), nullptr);
    EXPECT_EQ(headless::firstByImage(scene(), "L4_BG_2.png")->getPosition(), ref(512, 384));

    // The dots grow between 0.5 s and 1 s; input opens at 1 s.
    for (int k = first(); k < first() + 5; ++k) EXPECT_EQ(game->dot(k)->getScaleX(), 0.f);
    // Halfway through the growth, so the scale must lie strictly between nothing and full size.
    rt->advance(0.75);
    EXPECT_GT(game->dot(first())->getScaleX(), 0.f);
    EXPECT_LT(game->dot(first())->getScaleX(), kBsx);
    EXPECT_FALSE(open());

    std::set<int> lowest;
    int inColumnOrder = 0;
    for (int q = 1; q <= 20; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        waitOpen();
        EXPECT_EQ(counterText(), std::to_string(q) + "/20");
        int f = first();
        EXPECT_GE(f, 1);
        // A lowest number of 15 makes the five run from 15 to 19.
        EXPECT_LE(f, 15);
        lowest.insert(f);
        EXPECT_EQ(game->current(), f);
        std::set<int> columns;
        bool ordered = true;
        for (int k = 1; k <= 20; ++k) {
            eng::Sprite* d = game->dot(k);
            // The eight pictures repeat: dot 8 uses picture 8, dot 9 starts again at 1 and dot 20
            // uses 4.
            EXPECT_EQ(d->getFileName(), eng::strFormat("L42_Dot_%d.png", (k - 1) % 8 + 1));
            // Joining a dot changes its tag to 100, so from the second question on this also
            // proves that the tags were put back.
            EXPECT_EQ(d->getTag(), k);
            eng::Label* number = dynamic_cast<eng::Label*>(d->getChildren().at(0));
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->getString(), std::to_string(k));
            EXPECT_EQ(game->tracer(k)->getPosition(), d->getPosition());
            EXPECT_EQ(game->tracer(k)->getLocalZOrder(), -1);
            EXPECT_TRUE(game->line(k)->segments().empty());
            // Dividing by the scales turns design pixels back into the reference picture's
            // coordinates, in which the columns are 200 apart.
            Vec2 r{d->getPositionX() / kSx, d->getPositionY() / kSy};
            if (k < f || k > f + 4) {
                EXPECT_GT(r.x, 1e7f) << "a number not asked waits far away";
                continue;
            }
            EXPECT_EQ(d->getScaleX(), kBsx);
            // Column c covers x from 80 + 200c to 160 + 200c. An x of 345 gives (345 - 80) / 200 =
            // 1.3, so column 1, and 345 - 200 = 145 lies within 80 to 160. An x of 250 falls in
            // the gap: it counts as column 0 but fails the upper limit.
            int column = int(std::floor((r.x - 80.f) / 200.f));
            EXPECT_GE(r.x - 200.f * float(column), 80.f - 1e-2f);
            EXPECT_LE(r.x - 200.f * float(column), 160.f + 1e-2f);
            EXPECT_GE(r.y, 80.f - 1e-2f);
            EXPECT_LE(r.y, 500.f + 1e-2f);
            columns.insert(column);
            // k - f is the dot's rank from 0 to 4, so the question stays ordered only if its
            // numbers read upwards from left to right.
            if (column != k - f) ordered = false;
        }
        // Exactly five columns were inserted, one per dot, so a set holding all of 0 to 4 means no
        // two dots share one.
        EXPECT_EQ(columns, (std::set<int>{0, 1, 2, 3, 4})) << "one dot in each column";
        inColumnOrder += ordered;
        answer();
    }
    EXPECT_GT(lowest.size(), 5u) << "the lowest number varies";
    // One arrangement in 120 is in order, so twenty evenly shuffled questions should give hardly
    // any.
    EXPECT_LT(inColumnOrder, 5) << "the numbers take the columns in random order";
}

TEST_F(ConnectDotsTest, TouchingADotSaysItsNumberButALineStartsOnlyAtTheCurrentOne) {
    start();
    waitOpen();
    // A made-up id standing for a voice already playing, so that the stop record below can show
    // which sound was cut off.
    VocalSound = 555;
    int later = first() + 2;
    rt->touchDown(at(later));
    auto said = played("L21_S");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].file, eng::strFormat("L21_S%d.mp3", later));
    EXPECT_EQ(VocalSound, said[0].id);
    ASSERT_EQ(effects("stop", "").size(), 1u);
    EXPECT_EQ(effects("stop", "")[0].id, 555u);
    rt->advance(0.1);
    EXPECT_NEAR(game->dot(later)->getScaleX(), 0.8f * kBsx, 1e-4) << "the dot bounces";
    EXPECT_FALSE(game->isDrawing());
    // The finger moves after touching a dot that is not current; neither that dot nor the current
    // one may gain a line.
    rt->touchMove(ref(500, 600));
    EXPECT_TRUE(game->line(later)->segments().empty());
    EXPECT_TRUE(game->line(first())->segments().empty());
    rt->touchUp(ref(500, 600));
    rt->advance(0.1);
    EXPECT_NEAR(game->dot(later)->getScaleX(), kBsx, 1e-4);
    EXPECT_TRUE(played("Swipe_S.mp3").empty()) << "no line, no swipe";

    // The current dot says its number and starts the line.
    rt->touchDown(at(first()));
    EXPECT_TRUE(game->isDrawing());
    EXPECT_EQ(played("L21_S").back().file, eng::strFormat("L21_S%d.mp3", first()));
    rt->touchMove(at(first() + 1));
    rt->touchUp(at(first() + 1));
    // A dot already left says nothing.
    rt->clearRecords();
    rt->tap(at(first()));
    EXPECT_TRUE(played().empty());
}

TEST_F(ConnectDotsTest, ALineFollowsTheFingerFromTheCurrentDot) {
    start();
    waitOpen();
    int n = first();
    Vec2 from = at(n);
    // The touch lands off centre on purpose: the line must still start at the dot's centre, not
    // under the finger.
    rt->touchDown(from + Vec2{5, 5});
    for (Vec2 q : {Vec2{300, 620}, Vec2{500, 610}, Vec2{700, 630}}) {
        rt->touchMove(q);
        ASSERT_EQ(game->line(n)->segments().size(), 1u) << "the line is drawn anew on every move";
        const auto& s = game->line(n)->segments()[0];
        EXPECT_EQ(s.a, from);
        EXPECT_TRUE(near(s.b, q));
        EXPECT_EQ(s.width, 10.f);
        EXPECT_EQ(s.color, (eng::Color4F{0, 0, 1, 1}));
        EXPECT_TRUE(near(game->tracer(n)->getPosition(), q));
    }
    rt->touchUp(kEmptySpace);
}

TEST_F(ConnectDotsTest, WrongLinesVanishWithAShakeOnADotOrASwipeInEmptySpace) {
    struct Case {
        const char* name;
        int target;  // offset from the lowest number of the dot the line ends on; -1 for empty space
        bool shake;
    };
    const Case cases[] = {
        {"on the current dot itself", 1, true},
        {"on a dot already joined", 0, true},
        {"on a later dot", 3, true},
        {"in empty space", -1, false},
    };
    // Each case starts a new game with the same seed, so all four meet the same layout and no
    // failed line carries over to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        waitOpen();
        joinNext();  // the lowest dot is joined; the current one is the second
        int n = game->current();
        ASSERT_EQ(n, first() + 1);
        rt->clearRecords();
        // The offsets count from the lowest number while the current dot is the second, so 1 is
        // the current dot, 0 the joined one and 3 skips over the right answer at 2.
        Vec2 end = c.target < 0 ? kEmptySpace : at(first() + c.target);
        drawTo(end);
        EXPECT_EQ(game->current(), n) << "nothing is counted";
        EXPECT_TRUE(game->line(n)->segments().empty());
        // The tracer followed the finger, so it has to return to its dot or the next attempt would
        // begin with it out of place.
        EXPECT_EQ(game->tracer(n)->getPosition(), at(n));
        EXPECT_EQ(game->dot(n)->getTag(), n);
        EXPECT_EQ(played("Wrong_Sound.mp3").size(), c.shake ? 1u : 0u);
        EXPECT_EQ(played("Swipe_S.mp3").size(), c.shake ? 0u : 1u);
        EXPECT_TRUE(played("Sparkle_S_3.mp3").empty());
        if (c.shake) {
            eng::Sprite* d = game->dot(first() + c.target);
            // The wrong sound is kept as the current voice, unlike the number spoken when a line
            // succeeds.
            EXPECT_EQ(VocalSound, played("Wrong_Sound.mp3")[0].id);
            rt->advance(0.1);
            EXPECT_NEAR(d->getRotation(), -20.f, 1e-3);
            rt->advance(0.1);
            EXPECT_NEAR(d->getRotation(), 20.f, 1e-3);
            rt->advance(0.1);
            EXPECT_NEAR(d->getRotation(), 0.f, 1e-3);
        }
        // The child may try again.
        joinNext();
        EXPECT_EQ(game->current(), n + 1);
    }
}

TEST_F(ConnectDotsTest, ARightLineStaysWhereTheFingerLiftedAndSaysTheNumberReached) {
    start();
    waitOpen();
    int n = first();
    VocalSound = 999;
    // The offset (20, -15) is 25 px from the centre, far enough to tell the lift point from the
    // dot's own position.
    Vec2 lift = at(n + 1) + Vec2{20, -15};  // beside the centre, the hidden dots still overlap
    double t = drawTo(lift);
    EXPECT_EQ(game->current(), n + 1);
    EXPECT_EQ(game->dot(n)->getTag(), 100);
    EXPECT_TRUE(far(game->tracer(n)));
    ASSERT_EQ(game->line(n)->segments().size(), 1u);
    EXPECT_TRUE(near(game->line(n)->segments()[0].b, lift)) << "the line ends where the finger lifted";
    auto sparkle = played("Sparkle_S_3.mp3");
    ASSERT_EQ(sparkle.size(), 1u);
    EXPECT_NEAR(sparkle[0].t, t, 1e-9);
    auto number = played(eng::strFormat("L21_S%d.mp3", n + 1));
    ASSERT_EQ(number.size(), 1u);
    EXPECT_NEAR(number[0].t, t, 1e-9);
    // The first L21_S record is the number n, spoken when the finger went down. VocalSound must
    // still hold that id although n + 1 was played after it.
    EXPECT_EQ(VocalSound, played("L21_S").front().id) << "the number reached is not kept as the voice";
    eng::Node* sparks = headless::firstByImage(scene(), "Posi_Part.plist");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getPosition(), at(n + 1));
    EXPECT_EQ(sparks->getLocalZOrder(), 100);
    EXPECT_TRUE(open());
    // Praise follows a finished question by 1 s, so 2 s is long enough to catch it coming too
    // early.
    rt->advance(2);
    EXPECT_TRUE(played("Vocal_S_").empty()) << "no praise before the last dot";

    // A line that stops short of the next dot's hidden dot does not count.
    rt->clearRecords();
    drawTo(at(n + 2) + Vec2{0, 80});
    EXPECT_EQ(game->current(), n + 1);
}

TEST_F(ConnectDotsTest, TheLastDotBringsPraiseAndAWaveOfBubblesThenTheNextQuestion) {
    start();
    double t = answer();
    EXPECT_EQ(game->current(), first() + 4);
    EXPECT_FALSE(open());
    EXPECT_EQ(played("Sparkle_S_3.mp3").size(), 4u);
    int f = first();
    // Advances to a moment counted from the last line, then presses the back key. Moments must be
    // given in rising order, since the clock only moves forward. The presses are judged together
    // at the end, by the count of scene changes.
    auto keyAt = [&](double when) {
        rt->advance(t + when - rt->now());
        rt->key(eng::kKeyBack);
    };
    keyAt(0.5);
    rt->advance(t + 0.99 - rt->now());
    EXPECT_TRUE(played("Vocal_S_").empty());
    rt->advance(0.02);
    ASSERT_EQ(played("Vocal_S_").size(), 1u);
    EXPECT_NEAR(played("Vocal_S_")[0].t, t + 1, 1e-6);
    ASSERT_EQ(count("Comp_Clean.plist"), 1);
    EXPECT_EQ(headless::firstByImage(scene(), "Comp_Clean.plist")->getPosition(), ref(512, 384));
    EXPECT_TRUE(game->bubbles().empty());
    rt->advance(t + 1.12 - rt->now());
    ASSERT_EQ(game->bubbles().size(), 21u);
    for (eng::Button* b : game->bubbles()) {
        // Stays 0 if the file name does not fit the pattern, which then fails the lower limit
        // below.
        int design = 0;
        std::sscanf(b->getNormalFile().c_str(), "L4_Bubble_%d.png", &design);
        EXPECT_GE(design, 1);
        EXPECT_LE(design, 8);
        // The anchor is the middle of the top edge, so a position below y 40 puts the whole bubble
        // below that height.
        EXPECT_EQ(b->getAnchorPoint(), (Vec2{0.5f, 1.f}));
        EXPECT_EQ(b->getLocalZOrder(), 100);
        EXPECT_TRUE(b->isTouchEnabled());
        EXPECT_LT(b->getPositionY(), 40.f) << "they start at or below the bottom edge";
    }
    keyAt(5);
    // The fifth dot ends the last line but starts none, so its own line stays empty.
    for (int k = f; k < f + 5; ++k) EXPECT_EQ(game->line(k)->segments().size(), k < f + 4 ? 1u : 0u);
    EXPECT_EQ(counterText(), "1/20");

    rt->advance(t + 10.99 - rt->now());
    EXPECT_EQ(game->line(f)->segments().size(), 1u);
    rt->advance(0.02);  // t + 11: the question clears
    EXPECT_EQ(counterText(), "2/20");
    for (int k = f; k < f + 5; ++k) {
        EXPECT_TRUE(game->line(k)->segments().empty());
        EXPECT_TRUE(far(game->tracer(k)));
    }
    rt->advance(0.3);
    EXPECT_LT(game->dot(f)->getScaleX(), kBsx) << "the dots shrink away";
    EXPECT_TRUE(played("Welldone.mp3").empty());
    keyAt(11.5);
    rt->advance(t + 12.02 - rt->now());  // the next question is built
    EXPECT_FALSE(open());
    EXPECT_EQ(game->dot(game->lowest())->getScaleX(), 0.f);
    rt->advance(1.0);
    EXPECT_TRUE(open());
    // The one change on record is the start of the level itself.
    EXPECT_EQ(sceneChanges().size(), 1u) << "the back key slept throughout";
}

TEST_F(ConnectDotsTest, EachBubblePopsOnceAndTheRestRiseAway) {
    start();
    double t = answer();
    rt->advance(t + 2 - rt->now());
    ASSERT_EQ(game->bubbles().size(), 21u);
    // The highest bubble is surely on the screen by now.
    eng::Button* b =
        *std::max_element(game->bubbles().begin(), game->bubbles().end(),
                          [](eng::Button* x, eng::Button* y) { return x->getPositionY() < y->getPositionY(); });
    rt->clearRecords();
    // A bubble's position is its top edge, so the tap has to aim at the computed centre.
    rt->tap(headless::centreOf(b));
    EXPECT_EQ(played("Tap_1.mp3").size(), 1u);
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(b->isTouchEnabled());
    eng::Node* burst = headless::firstByImage(scene(), "L42_Blast.png");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPosition(), b->getPosition());
    EXPECT_EQ(burst->getLocalZOrder(), 10);
    rt->tap(headless::centreOf(b));
    EXPECT_EQ(played("Tap_1.mp3").size(), 1u) << "a bubble pops once";
    rt->advance(0.5);
    EXPECT_GT(burst->getOpacity(), 0);
    rt->advance(0.6);
    EXPECT_EQ(burst->getOpacity(), 0);
    // Every bubble has left the screen within ten seconds of rising.
    rt->advance(t + 1.1 + 10.05 - rt->now());
    EXPECT_TRUE(game->bubbles().empty());
    EXPECT_EQ(count("L4_Bubble_1.png") + count("L4_Bubble_5.png"), 0);
    EXPECT_EQ(counterText(), "2/20") << "the next question comes whether or not bubbles were popped";
}

TEST_F(ConnectDotsTest, AfterTheTwentiethQuestionThePopupComesOverTheLines) {
    start();
    double t = 0;
    for (int q = 1; q <= 20; ++q) {
        t = answer();
        // Skips to the building of the next question; answer() then waits for input to open. After
        // the twentieth the clock is left at the last line so that the ending can be timed from
        // it.
        if (q < 20) rt->advance(t + 12 - rt->now());
    }
    int f = first();
    EXPECT_EQ(counterText(), "20/20");
    rt->advance(t + 10.99 - rt->now());
    EXPECT_TRUE(played("Welldone.mp3").empty());
    rt->advance(0.02);
    ASSERT_EQ(played("Welldone.mp3").size(), 1u);
    // The twentieth question plays this at the moment when earlier ones clear their lines and move
    // the counter on.
    EXPECT_NEAR(played("Welldone.mp3")[0].t, t + 11, 1e-6);
    EXPECT_EQ(played("Vocal_S_").size(), 20u);
    eng::Button* back = button("Back_BTN.png");
    // Pressed between the last sound and the popup, while the back button still accepts touches;
    // the count of scene changes below shows that the key did nothing.
    rt->key(eng::kKeyBack);
    rt->advance(t + 12.9 - rt->now());
    EXPECT_TRUE(back->isTouchEnabled());
    EXPECT_FALSE(headless::popupShown(scene()));
    rt->advance(t + 13.02 - rt->now());
    EXPECT_TRUE(headless::popupShown(scene()));
    EXPECT_FALSE(back->isTouchEnabled());
    rt->advance(1.0);
    for (int k = f; k < f + 4; ++k) EXPECT_EQ(game->line(k)->segments().size(), 1u) << "the lines stay";
    EXPECT_EQ(counterText(), "20/20");
    rt->tap(back->getPosition());
    rt->key(eng::kKeyBack);
    EXPECT_EQ(sceneChanges().size(), 1u);

    rt->tap(headless::centreOf(button("Replay_BTN.png")));
    auto c = sceneChanges();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c.back().to, "Level_4_2");
    EXPECT_FLOAT_EQ(c.back().fade, 0.5f);
}

TEST_F(ConnectDotsTest, BackButtonAndBackKeyLeaveForTheMenuWhileAnswering) {
    struct Case {
        const char* name;
        // The button is looked up when the action runs, not when the table is built, because each
        // start() makes a new scene.
        std::function<void()> leave;
        // Null means that leaving this way makes no tap sound.
        const char* sound;
    };
    std::vector<Case> cases = {
        {"back button", [&] { rt->tap(button("Back_BTN.png")->getPosition()); }, "Tap_1.mp3"},
        {"back key", [&] { rt->key(eng::kKeyBack); }, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        waitOpen();
        rt->clearRecords();
        c.leave();
        ASSERT_NO_FATAL_FAILURE(play::expectLeftToMenuWithAd(*rt, 1u));
        EXPECT_EQ(played("Tap_1.mp3").size(), c.sound ? 1u : 0u);
    }
}

TEST_F(ConnectDotsTest, SoundOffRunsTheSameQuestionsSilently) {
    // Set after the reset in SetUp() and before start(), so the level is built with sound already
    // off.
    MUSIC = 0;
    VocalSound = 4242;
    start();
    waitOpen();
    // A tap on a later dot, a swipe into empty space and a line to the wrong dot would each make a
    // sound if sound were on.
    rt->tap(at(first() + 3));
    drawTo(kEmptySpace);
    drawTo(at(first() + 3));
    double t = answer();
    rt->advance(t + 2 - rt->now());
    ASSERT_EQ(game->bubbles().size(), 21u);
    rt->advance(t + 13.1 - rt->now());
    EXPECT_TRUE(open());
    EXPECT_EQ(counterText(), "2/20");
    // The records are not cleared in this test, so this covers everything from the start of the
    // level to the second question.
    EXPECT_TRUE(played().empty());
    // The planted id survives only if no silent path stores a new voice.
    EXPECT_EQ(VocalSound, 4242u);
}

}  // namespace
