/*
 * Runs actions on nodes in a live headless scene and checks what they leave behind at chosen
 * moments of simulated time. A test puts nodes on the fixture's layer, hands them actions through
 * runAction and moves the clock with wait, which steps whole frames of 1/60 s. Callbacks inside
 * the actions note times and counts in the test's locals, so order and timing can be checked as
 * well as the final state of a node.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/action.h"
#include "engine/sprite.h"
#include "tests/engine/fixture.h"

using namespace eng;

using ActionsTest = EngineTest;

// Whatever the frame times, an interval action leaves its exact end value.
TEST_F(ActionsTest, EndValuesAreExact) {
    // bsx is 0.8875 and sy 0.8333..., and a float holds neither exactly. An end value worked out
    // as start plus difference could miss them by the last bit, which EXPECT_EQ would show.
    const float bsx = 0.8f * 1136.f / 1024.f, sy = 640.f / 768.f;
    struct Case {
        const char* name;
        std::function<ActionPtr()> make;
        std::function<void(Node*)> check;
    };
    std::vector<Case> cases = {
        {"scaleTo",
         [&] {
             return act::scaleTo(0.5f, {bsx, sy});
         },
         [&](Node* n) {
             EXPECT_EQ(n->getScaleX(), bsx);
             EXPECT_EQ(n->getScaleY(), sy);
         }},
        {"moveTo",
         [] {
             return act::moveTo(0.7f, {512.3f, 1288.1f});
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(512.3f, 1288.1f)); }},
        {"moveBy",
         [] {
             // Relative to the start at (100, 100), so the expected position is written as the
             // same float sums, not as rounded decimals.
             return act::moveBy(0.3f, {10.1f, -3.3f});
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100.f + 10.1f, 100.f - 3.3f)); }},
        {"rotateTo", [] { return act::rotateTo(0.5f, -2.f); }, [](Node* n) { EXPECT_EQ(n->getRotation(), -2.f); }},
        {"fadeTo", [] { return act::fadeTo(1.f, 150); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 150); }},
        {"fadeOut", [] { return act::fadeOut(0.25f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"jumpBy",
         [] {
             // The offset is zero, so the node has to come back down to exactly where it started.
             return act::jumpBy(1.5f, {0, 0}, 25.f, 1);
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100.f, 100.f)); }},
        {"easeBackInOut",
         [] {
             // The curve overshoots on its way, yet the move must still finish on its target.
             return act::easeBackInOut(act::moveTo(1.5f, {512, 520}));
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(512.f, 520.f)); }},
        {"sequence of scales",
         [&] {
             // The second scale starts from what the first one left, 0.8 of the target, and must
             // still land on the full values.
             return act::sequence(act::scaleTo(0.2f, {0.8f * bsx, 0.8f * sy}), act::scaleTo(0.2f, {bsx, sy}));
         },
         [&](Node* n) {
             EXPECT_EQ(n->getScaleX(), bsx);
             EXPECT_EQ(n->getScaleY(), sy);
         }},
        {"tintTo",
         [] {
             return act::tintTo(0.4f, {28, 155, 145});
         },
         [](Node* n) {
             EXPECT_EQ(n->getColor(), (Color3B{28, 155, 145}));
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setPosition(100, 100);
        n->setScale(0.3f);
        layer->addChild(n);
        n->runAction(c.make());
        // The longest case lasts 1.5 s, so every action is over by now.
        wait(2.0);
        c.check(n);
        EXPECT_FALSE(n->isRunningAnyAction());
    }
}

TEST_F(ActionsTest, SequenceRunsOneAfterAnotherAndSpawnTogether) {
    Node* n = Node::create();
    layer->addChild(n);
    std::vector<double> calls;
    // The move fills 0 to 1 s. The spawn lasts as long as its longest part, the 1 s scale, so the
    // second callback is due at 2 s and not at 1.5 s.
    n->runAction(act::sequence(act::moveTo(1.f, {100, 0}), act::callFunc([&] { calls.push_back(rt.now()); }),
                               act::spawn(act::moveBy(0.5f, {0, 50}), act::scaleTo(1.f, 2.f)),
                               act::callFunc([&] { calls.push_back(rt.now()); })));
    wait(0.5);
    // The node covers 100/60, about 1.67, in a frame, so a tolerance of 1 does not hide a whole
    // frame's error.
    EXPECT_NEAR(n->getPositionX(), 50.f, 1.f);
    wait(0.5);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0], 1.0, 1e-9);
    wait(0.5);
    EXPECT_EQ(n->getPosition(), Vec2(100, 50));  // the move of the spawn has ended
    EXPECT_NEAR(n->getScaleX(), 1.5f, 0.02f);    // the scale is half way
    wait(0.5);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[1], 2.0, 1e-9);
    EXPECT_EQ(n->getScaleX(), 2.f);
}

TEST_F(ActionsTest, RepeatCountsAndRepeatForeverKeepsTime) {
    Node* n = Node::create();
    layer->addChild(n);
    int count = 0;
    n->runAction(act::repeat(act::sequence(act::delay(0.25f), act::callFunc([&] { ++count; })), 3));
    // Three rounds take 0.75 s; the rest of the wait would show a fourth.
    wait(2.0);
    EXPECT_EQ(count, 3);

    Node* m = Node::create();
    layer->addChild(m);
    int ticks = 0;
    m->runAction(act::repeatForever(act::sequence(act::delay(0.1f), act::callFunc([&] { ++ticks; }))));
    // A round is 6 frames, so 600 frames hold 100 rounds. Losing one frame a round would leave
    // only 85 ticks.
    wait(10.0);
    EXPECT_EQ(ticks, 100);  // no drift over many rounds
    EXPECT_TRUE(m->isRunningAnyAction());
    m->stopAllActions();
    wait(1.0);
    EXPECT_EQ(ticks, 100);
}

TEST_F(ActionsTest, BackInOutOvershootsAtBothEnds) {
    EXPECT_EQ(act::backInOut(0.f), 0.f);
    // The curve itself may be off by rounding at 1; that an eased action still ends exactly is
    // checked in EndValuesAreExact.
    EXPECT_FLOAT_EQ(act::backInOut(1.f), 1.f);
    EXPECT_FLOAT_EQ(act::backInOut(0.5f), 0.5f);
    EXPECT_LT(act::backInOut(0.1f), 0.f);
    EXPECT_GT(act::backInOut(0.9f), 1.f);
}

TEST_F(ActionsTest, RemoveSelfAndStoppingFromInsideAreSafe) {
    Node* n = Node::create();
    layer->addChild(n);
    bool after = false;
    // The node leaves the layer while its own sequence is being run. The checks below look at the
    // flag and the layer's children, not at n.
    n->runAction(act::sequence(act::delay(0.1f), act::removeSelf(), act::callFunc([&] { after = true; })));
    Node* m = Node::create();
    layer->addChild(m);
    // The callback stops the very sequence that is calling it; if the move still followed, m would
    // end at (9, 9).
    m->runAction(act::sequence(act::delay(0.1f), act::callFunc([m] { m->stopAllActions(); }), act::moveTo(1, {9, 9})));
    wait(1.0);
    EXPECT_FALSE(after);  // nothing runs on a node that has left the scene
    EXPECT_EQ(layer->getChildren().size(), 1u);
    EXPECT_EQ(m->getPosition(), Vec2(0, 0));
}

TEST_F(ActionsTest, AnActionLastsItsDurationFromWhenItStarted) {
    // Started between frames (a touch) or inside a frame (a timer), a 1 s
    // action ends 1 s later.
    Node* a = Node::create();
    layer->addChild(a);
    double endA = -1, endB = -1;
    wait(0.5);
    a->runAction(act::sequence(act::delay(1.f), act::callFunc([&] { endA = rt.now(); })));
    // Set at 0.5 s, the timer fires at 1.0 s and its action ends at 2.0 s. The first sequence is
    // still running on the same node then, and neither may shift the other.
    layer->scheduleOnce(
        [&](float) { a->runAction(act::sequence(act::delay(1.f), act::callFunc([&] { endB = rt.now(); }))); }, 0.5f,
        "later");
    wait(3.0);
    EXPECT_NEAR(endA, 1.5, 1e-9);
    EXPECT_NEAR(endB, 2.0, 1e-9);
}

TEST_F(ActionsTest, FrameAnimationShowsEachPicture) {
    Sprite* s = Sprite::create("Back_BTN.png");
    layer->addChild(s);
    s->runAction(act::repeatForever(act::animate({"Home_BTN.png", "Back_BTN.png"}, 0.2f)));
    // The checks fall at 0.1, 0.3 and 0.5 s, in the middle of a picture's 0.2 s, so rounding at a
    // change cannot matter. The last one is in the second round.
    wait(0.1);
    EXPECT_EQ(s->getFileName(), "Home_BTN.png");
    wait(0.2);
    EXPECT_EQ(s->getFileName(), "Back_BTN.png");
    wait(0.2);
    EXPECT_EQ(s->getFileName(), "Home_BTN.png");
}
