// Letter bubbles played in the headless runtime: the quiet first second,
// wrong bubbles (one buzz and one wiggle a touch), a touch on the target and
// another bubble together, the box emptying down to Z, upright letters, the
// picture set that changes after a finished game only, silence with sound
// off, and the celebration bubbles that pop while the scene is paused.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "activities/category4/Level_4_1.h"
#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"
#include "tests/support/play.h"

using eng::Vec2;
using headless::Record;

namespace {

const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

class LetterBubblesTest : public PlayTest {
protected:
    LetterBubblesTest() : PlayTest(11) {}
    Level_4_1* game = nullptr;

    void start() {
        startScene("Level_4_1");
        game = dynamic_cast<Level_4_1*>(headless::sceneLayer(scene()));
        ASSERT_NE(game, nullptr);
    }
    eng::PhysicsWorld* world() { return rt.scene()->getPhysicsWorld(); }

    const Record* lastPlay(const std::string& file) const {
        const Record* found = nullptr;
        for (const Record& r : rt.records())
            if (r.kind == "effect" && r.op == "play" && r.file == file) found = &r;
        return found;
    }
    // Scene changes away from this scene.
    size_t changesAway() const {
        size_t n = 0;
        for (const Record& r : sceneChanges()) n += r.from == "Level_4_1";
        return n;
    }
    // Bubble k, picked up and put down at a spot on the screen.
    eng::Sprite* place(int k, Vec2 at) {
        eng::Sprite* b = game->bubble(k);
        b->setPosition(at);
        b->setRotation(0);
        return b;
    }
    void waitFor(const std::function<bool()>& what, double limit = 30) {
        for (int i = 0; i < int(limit * 60) && !what(); ++i) rt.frames(1);
        ASSERT_TRUE(what());
    }
    // Waits for the next letter to be in reach and pops it as a child would.
    void popNext(const std::function<void()>& eachFrame = {}) {
        const autoplay::Player* p = autoplay::playerFor("Level_4_1");
        ASSERT_NE(p, nullptr);
        int letter = game->targetLetter();
        for (int i = 0; i < 60 * 30; ++i) {
            if (open())
                if (auto m = p->right(scene())) {
                    rt.tap(m->from);
                    break;
                }
            rt.frames(1);
            if (eachFrame) eachFrame();
        }
        ASSERT_EQ(game->bubble(letter), nullptr) << "letter " << kAlphabet[letter - 1] << " was not popped";
    }
    void popAll(const std::function<void()>& eachFrame = {}) {
        for (int k = 1; k <= 26; ++k) {
            popNext(eachFrame);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    std::string spelledLabelText() {
        Vec2 spot{512 * 1136.f / 1024.f, 600 * 640.f / 768.f};
        for (eng::Node* n : game->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(n); l && l->getPosition() == spot) return l->getString();
        return "(none)";
    }
    size_t bubblesInBox() {
        size_t n = 0;
        for (eng::Node* c : game->getChildren()) n += headless::imageStartsWith(c, "L41_Item_");
        return n;
    }
    std::vector<eng::Button*> celebration() {
        std::vector<eng::Button*> out;
        for (eng::Node* n : headless::allNodes(scene()))
            if (auto* b = dynamic_cast<eng::Button*>(n); b && b->getNormalFile().rfind("L4_Bubble_", 0) == 0)
                out.push_back(b);
        return out;
    }
};

TEST_F(LetterBubblesTest, TouchesAndTheBackKeyDoNothingInTheFirstSecond) {
    start();
    rt.advance(0.55);
    ASSERT_EQ(game->bubblesMade(), 1);
    ASSERT_FALSE(open());
    rt.tap(place(1, {500, 300})->getPosition());
    rt.key(eng::kKeyBack);
    rt.frames(1);
    EXPECT_NE(game->bubble(1), nullptr);
    EXPECT_EQ(played("Alphabet_1.mp3").size(), 0u);
    EXPECT_EQ(changesAway(), 0u);

    rt.advance(0.5);  // past 1 s: the same touch pops, the key leaves
    ASSERT_TRUE(open());
    rt.tap(place(1, {500, 300})->getPosition());
    EXPECT_EQ(game->bubble(1), nullptr);
    EXPECT_EQ(played("Alphabet_1.mp3").size(), 1u);
    rt.key(eng::kKeyBack);
    rt.frames(1);
    ASSERT_EQ(changesAway(), 1u);
    EXPECT_EQ(rt.sceneName(), "Level_1");
}

// Wrong bubbles under the finger: the first of them buzzes and wiggles, and
// only it, and its letter stays upright while it wiggles.
TEST_F(LetterBubblesTest, AWrongTouchGivesOneBuzzAndOneWiggle) {
    start();
    waitFor([&] { return open() && game->bubblesMade() >= 4; });
    place(1, {150, 350});
    eng::Sprite* b2 = place(2, {600, 350});
    eng::Sprite* b3 = place(3, {640, 350});
    eng::Sprite* b4 = place(4, {620, 390});
    rt.tap({620, 360});  // over 2, 3 and 4, not over A
    EXPECT_EQ(played("Wrong_Sound.mp3").size(), 1u);
    EXPECT_EQ(played("Alphabet_1.mp3").size(), 0u);
    EXPECT_GT(b2->getNumberOfRunningActions(), 0);
    EXPECT_EQ(b3->getNumberOfRunningActions(), 0);
    EXPECT_EQ(b4->getNumberOfRunningActions(), 0);
    EXPECT_EQ(game->targetLetter(), 1);

    rt.advance(0.1);  // the wiggle's first swing, not undone by the physics
    EXPECT_NEAR(b2->getRotation(), -20.f, 2.f);
    auto* label = b2->getChildByTag(1001);
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(b2->getRotation() + label->getRotation(), 0.f, 1e-3f);
    rt.advance(0.1);
    EXPECT_NEAR(b2->getRotation(), 20.f, 2.f);
    rt.advance(0.15);
    EXPECT_NEAR(b2->getRotation(), 0.f, 2.f);
    EXPECT_EQ(b2->getNumberOfRunningActions(), 0);

    // The next buzz stops the last one.
    const Record* first = lastPlay("Wrong_Sound.mp3");
    uint32_t firstId = first->id;
    rt.tap(place(3, {900, 300})->getPosition());
    EXPECT_EQ(played("Wrong_Sound.mp3").size(), 2u);
    bool stopped = false;
    for (const Record& r : rt.records()) stopped |= r.kind == "effect" && r.op == "stop" && r.id == firstId;
    EXPECT_TRUE(stopped);
}

// A touch over the target and another bubble: the other buzzes and
// wiggles, the target pops and its voice stops the buzz.
TEST_F(LetterBubblesTest, ATouchOverTheTargetAndAnotherBubbleDoesBoth) {
    CHANGE_41 = 2;
    start();
    waitFor([&] { return open() && game->bubblesMade() >= 3; });
    int made = game->bubblesMade();
    place(1, {600, 300});
    eng::Sprite* b2 = place(2, {650, 300});
    rt.tap({625, 300});
    ASSERT_EQ(played("Wrong_Sound.mp3").size(), 1u);
    ASSERT_EQ(played("Alphabet_1.mp3").size(), 1u);
    uint32_t buzz = lastPlay("Wrong_Sound.mp3")->id;
    bool buzzStopped = false;
    for (const Record& r : rt.records()) {
        if (r.kind == "effect" && r.op == "stop" && r.id == buzz) buzzStopped = true;
        if (r.kind == "effect" && r.op == "play" && r.file == "Alphabet_1.mp3") {
            EXPECT_TRUE(buzzStopped);
        }
    }
    EXPECT_EQ(played("Sparkle_S_3.mp3").size(), 1u);
    EXPECT_GT(b2->getNumberOfRunningActions(), 0);
    EXPECT_EQ(game->bubble(1), nullptr);
    EXPECT_EQ(world()->dynamicCount(), size_t(made));  // one gone, one new
    EXPECT_EQ(game->bubblesMade(), made + 1);
    EXPECT_EQ(game->targetLetter(), 2);
    EXPECT_EQ(spelledLabelText(), "A");
    EXPECT_EQ(headless::findByImage(scene(), "Srar_Blast_Part.plist").size(), 1u);
    // The burst of the bubble's own design plays its frames and keeps the last.
    eng::Node* burst = headless::firstByImage(scene(), "L4_Item_1_1.png");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPosition(), Vec2(600, 300));
    rt.advance(1.0);
    EXPECT_EQ(burst->describe(), "L4_Item_1_9.png");
    // The new bubble is of the picture set the game was started with.
    EXPECT_TRUE(headless::imageStartsWith(game->bubble(made + 1), "L41_Item_2_"));
}

// Once all 26 are made a pop makes none; the box empties down to Z.
TEST_F(LetterBubblesTest, AfterTheLastBubbleIsMadeTheBoxEmptiesDownToZ) {
    start();
    while (game->bubblesMade() < 26) {
        popNext();
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(game->bubble(26)->getChildByTag(1001)->describe(), "Z");
    while (game->targetLetter() < 26 || game->bubble(26)) {
        size_t before = bubblesInBox();
        ASSERT_EQ(world()->dynamicCount(), before);
        popNext();
        if (HasFatalFailure()) return;
        EXPECT_EQ(game->bubblesMade(), 26);
        EXPECT_EQ(bubblesInBox(), before - 1);
        EXPECT_EQ(world()->dynamicCount(), before - 1);
    }
    EXPECT_EQ(bubblesInBox(), 0u);
    EXPECT_EQ(spelledLabelText(), kAlphabet);
    EXPECT_EQ(played("Alphabet_26.mp3").size(), 1u);
    rt.advance(2);
    EXPECT_EQ(bubblesInBox(), 0u);
}

// Every frame while the game is open each letter stands upright, however far
// its bubble has rolled.
TEST_F(LetterBubblesTest, LettersStayUprightWhileTheirBubblesRoll) {
    start();
    float mostRolled = 0;
    int framesChecked = 0;
    auto check = [&] {
        if (!open()) return;
        ++framesChecked;
        for (int k = game->targetLetter(); k <= game->bubblesMade(); ++k) {
            eng::Sprite* b = game->bubble(k);
            if (!b) continue;
            eng::Node* label = b->getChildByTag(1001);
            ASSERT_NE(label, nullptr);
            mostRolled = std::max(mostRolled, std::fabs(b->getRotation()));
            ASSERT_NEAR(b->getRotation() + label->getRotation(), 0.f, 1e-3f) << "letter " << kAlphabet[k - 1];
        }
    };
    popAll(check);
    EXPECT_GT(mostRolled, 30.f) << "the bubbles never rolled: nothing was tested";
    EXPECT_GT(framesChecked, 300);
}

struct SetCase {
    int startSet;
    bool finish;
    int setAfter;
};

class PictureSetTest : public LetterBubblesTest, public ::testing::WithParamInterface<SetCase> {};

// A finished game switches the bubble pictures for the next; a game left by
// its back button does not.
TEST_P(PictureSetTest, OnlyAFinishedGameSwitchesThePictureSet) {
    const SetCase c = GetParam();
    CHANGE_41 = c.startSet;
    start();
    if (c.finish) {
        popAll();
        if (HasFatalFailure()) return;
        waitFor([&] { return headless::popupShown(scene()); }, 10);
        EXPECT_EQ(CHANGE_41, c.setAfter);
        auto* replay = dynamic_cast<eng::Button*>(headless::firstByImage(scene(), "Replay_BTN.png"));
        rt.advance(1.2);  // the frame has come down
        rt.tap(headless::centreOf(replay));
    } else {
        popNext();
        auto* back = dynamic_cast<eng::Button*>(headless::firstByImage(scene(), "Back_BTN.png"));
        rt.tap(headless::centreOf(back));
        EXPECT_EQ(CHANGE_41, c.setAfter);
        rt.advance(1);
        EXPECT_EQ(rt.sceneName(), "Level_1");
        start();
    }
    rt.advance(1);
    ASSERT_EQ(rt.sceneName(), "Level_4_1");
    game = dynamic_cast<Level_4_1*>(headless::sceneLayer(scene()));
    ASSERT_NE(game, nullptr);
    waitFor([&] { return game->bubblesMade() >= 1; });
    EXPECT_TRUE(headless::imageStartsWith(game->bubble(1), "L41_Item_" + std::to_string(c.setAfter) + "_1"));
}

INSTANTIATE_TEST_SUITE_P(Games, PictureSetTest,
                         ::testing::Values(SetCase{1, true, 2}, SetCase{2, true, 1}, SetCase{1, false, 1},
                                           SetCase{2, false, 2}),
                         [](const ::testing::TestParamInfo<SetCase>& i) {
                             return std::string(i.param.finish ? "Finished" : "LeftEarly") + "WithSet" +
                                    std::to_string(i.param.startSet);
                         });

// After Z: eleven bubbles rise while the scene's own listeners are paused;
// each pops once, with its tap and its blast; praise follows at 3 s and 5 s
// and the popup at 7 s.
TEST_F(LetterBubblesTest, CelebrationBubblesPopOnceEachWhileTheSceneIsPaused) {
    start();
    popAll();
    if (HasFatalFailure()) return;
    double lastPop = lastPlay("Alphabet_26.mp3")->t;
    rt.advance(0.2);
    std::vector<eng::Button*> bubbles = celebration();
    ASSERT_EQ(bubbles.size(), 11u);
    EXPECT_FALSE(open());
    size_t taps = played("Tap_1.mp3").size();
    std::vector<eng::Button*> popped;
    for (int i = 0; i < 60 * 6 && popped.size() < bubbles.size(); ++i) {
        rt.frames(1);
        for (eng::Button* b : celebration()) {
            Vec2 c = headless::centreOf(b);
            if (!b->isShown() || c.y < 40 || c.y > 600 || c.x < 160) continue;
            bool alone = true;  // no other bubble under the finger
            for (eng::Button* o : celebration())
                if (o != b && o->isShown() && o->hitTest(c)) alone = false;
            if (!alone) continue;
            EXPECT_FALSE(open());
            size_t before = played("Tap_1.mp3").size();
            rt.tap(c);
            EXPECT_FALSE(b->isShown());
            EXPECT_EQ(played("Tap_1.mp3").size(), before + 1);
            rt.tap(c);  // a second tap on the same spot pops nothing more
            EXPECT_EQ(played("Tap_1.mp3").size(), before + 1);
            popped.push_back(b);
        }
    }
    ASSERT_GE(popped.size(), 5u);
    EXPECT_EQ(played("Tap_1.mp3").size(), taps + popped.size());
    EXPECT_GE(headless::findByImage(scene(), "L42_Blast.png").size(), popped.size());

    waitFor([&] { return headless::popupShown(scene()); }, 10);
    ASSERT_NE(lastPlay("Welldone.mp3"), nullptr);
    EXPECT_NEAR(lastPlay("Welldone.mp3")->t - lastPop, 5.0, 0.05);
    double vocal = 0;
    for (const Record& r : rt.records())
        if (r.kind == "effect" && r.op == "play" && r.file.rfind("Vocal_S_", 0) == 0) vocal = r.t;
    EXPECT_NEAR(vocal - lastPop, 3.0, 0.05);
    EXPECT_NEAR(rt.now() - lastPop, 7.0, 0.05);
}

// With sound off a whole game, wrong bubbles, celebration and popup
// included, plays no sound at all.
TEST_F(LetterBubblesTest, SoundOffIsSilent) {
    MUSIC = 0;
    start();
    waitFor([&] { return open() && game->bubblesMade() >= 3; });
    place(1, {150, 300});
    rt.tap(place(2, {700, 300})->getPosition());
    popAll();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 60 * 5; ++i) {
        rt.frames(1);
        for (eng::Button* b : celebration())
            if (b->isShown() && headless::centreOf(b).y > 40 && headless::centreOf(b).y < 600)
                rt.tap(headless::centreOf(b));
    }
    waitFor([&] { return headless::popupShown(scene()); }, 10);
    for (const Record& r : rt.records()) EXPECT_NE(r.kind, "effect") << r.file;
}

}  // namespace
