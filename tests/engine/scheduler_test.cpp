/*
 * Checks when timers and actions fire, and that they stop when their key is cancelled or reused,
 * their node is removed or their scene is replaced. Each test schedules callbacks that set local
 * variables, moves the runtime's clock with wait() and then looks at what was set. The callbacks
 * hold references to those locals, so all waiting has to happen before the test returns.
 */
#include <gtest/gtest.h>

#include "engine/action.h"
#include "tests/engine/fixture.h"

using namespace eng;

using SchedulerTest = EngineTest;

TEST_F(SchedulerTest, OnceRepeatAndCancelByKey) {
    std::vector<std::pair<std::string, double>> log;
    layer->scheduleOnce([&](float) { log.push_back({"once", rt.now()}); }, 1.5f, "once");
    // A repeat count of 2 means three calls, the first and two repeats: 0.5, 1.0 and 1.5 seconds.
    layer->schedule([&](float) { log.push_back({"every", rt.now()}); }, 0.5f, 2, 0.f, "every");
    layer->schedule([&](float) { log.push_back({"cancelled", rt.now()}); }, 0.2f, "cancelled");
    layer->unschedule("cancelled");
    wait(3.0);
    // At 1.5 seconds two timers are due together, and the one scheduled first is expected to run
    // first.
    std::vector<std::pair<std::string, double>> want = {{"every", 0.5}, {"every", 1.0}, {"once", 1.5}, {"every", 1.5}};
    ASSERT_EQ(log.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(log[i].first, want[i].first) << i;
        EXPECT_NEAR(log[i].second, want[i].second, 1e-9) << i;
    }
    EXPECT_FALSE(layer->isScheduled("every"));
}

TEST_F(SchedulerTest, ACallbackScheduledInsideACallbackWaitsItsFullDelay) {
    double second = -1;
    // The inner timer is set at 1.0 with a delay of 1.0, so it must fire at 2.0, without losing
    // any of its delay to the frame it was created in.
    layer->scheduleOnce([&](float) { layer->scheduleOnce([&](float) { second = rt.now(); }, 1.0f, "second"); }, 1.0f,
                        "first");
    wait(3.0);
    EXPECT_NEAR(second, 2.0, 1e-9);
}

TEST_F(SchedulerTest, RescheduleReplacesTheKey) {
    int a = 0;
    layer->scheduleOnce([&](float) { a = 1; }, 0.5f, "k");
    layer->scheduleOnce([&](float) { a = 2; }, 1.0f, "k");
    // At 0.75 the first timer would have fired at 0.5 had it survived; at 1.25 the replacement has
    // run.
    wait(0.75);
    EXPECT_EQ(a, 0);
    wait(0.5);
    EXPECT_EQ(a, 2);
}

TEST_F(SchedulerTest, ReplacingTheSceneEndsEverythingItOwned) {
    Node* child = Node::create();
    layer->addChild(child);
    bool layerTimer = false, childTimer = false, action = false, touched = false, key = false;
    layer->scheduleOnce([&](float) { layerTimer = true; }, 1.f, "t");
    child->scheduleOnce([&](float) { childTimer = true; }, 1.f, "t");
    child->runAction(act::sequence(act::delay(1.f), act::callFunc([&] { action = true; })));
    layer->addTouchListener([&](const Touch&) { return touched = true; }, nullptr, nullptr);
    layer->addKeyListener([&](int) { key = true; });
    wait(0.5);
    auto* next = makeNode<Layer>();
    // The callbacks are due at 1.0 second, but the scene is replaced at 0.5. Waiting until 2.5
    // passes both the due time and the fade before the tap and the key try the old listeners.
    Director::get().replaceScene(Scene::createWithLayer(next), 0.5f);
    wait(2.0);
    rt.tap({100, 100});
    rt.key(kKeyBack);
    EXPECT_FALSE(layerTimer);
    EXPECT_FALSE(childTimer);
    EXPECT_FALSE(action);
    EXPECT_FALSE(touched);
    EXPECT_FALSE(key);
}

TEST_F(SchedulerTest, AReplacedSceneKeepsMovingWhileItFadesOutButDoesNothing) {
    Node* button = Node::create();
    layer->addChild(button);
    button->runAction(act::scaleTo(0.2f, 0.8f));
    bool called = false;
    button->runAction(act::sequence(act::delay(0.1f), act::callFunc([&] { called = true; })));
    Director::get().replaceScene(Scene::createWithLayer(makeNode<Layer>()), 1.0f);
    // Only 0.2 of the 1.0 second fade has passed: the scaling has just finished, while the
    // callback due at 0.1 was held back.
    wait(0.2);
    EXPECT_EQ(button->getScaleX(), 0.8f) << "the bounce goes on in the fading picture";
    EXPECT_FALSE(called);
    wait(0.5);  // past the middle of the fade: the old scene is gone
    EXPECT_NE(rt.scene(), scene);
}

TEST_F(SchedulerTest, RemovedNodesNeverRunTheirCallbacks) {
    Node* child = Node::create();
    layer->addChild(child);
    bool ran = false;
    child->scheduleOnce([&](float) { ran = true; }, 0.5f, "t");
    // The owner goes at 0.25, before its own timer is due at 0.5. The test does not touch child
    // after that, as removal may have freed it.
    layer->scheduleOnce([child](float) { child->removeFromParent(); }, 0.25f, "remove");
    wait(1.0);
    EXPECT_FALSE(ran);
}
