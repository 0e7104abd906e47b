/*
 * Checks who gets to hear touches and keys. The tests send simulated input through the headless
 * runtime, or straight to the director's events, and listeners write what reaches them to `log` or
 * to counters, so order and silence can both be compared. A touch starts with its began handler,
 * whose answer decides whether that listener hears the rest of it. `OneFingerTest` builds on the
 * same log with a listener that follows a single finger.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/action.h"
#include "engine/button.h"
#include "engine/events.h"
#include "tests/engine/fixture.h"

using namespace eng;

class InputTest : public EngineTest {
protected:
    std::vector<std::string> log;
    // Adds one more listener on each call and removes none. `claim` is captured by value, as the
    // handler runs after this call has returned.
    void listen(bool claim) {
        layer->addTouchListener(
            [this, claim](const Touch& t) {
                log.push_back(strFormat("began %.0f,%.0f", t.location.x, t.location.y));
                return claim;
            },
            [this](const Touch&) { log.push_back("moved"); }, [this](const Touch&) { log.push_back("ended"); });
    }
    // `f` has to hold exactly two floating-point conversions. With "%.0f" positions are rounded to
    // whole numbers, and text beyond 63 characters is cut.
    static std::string strFormat(const char* f, float a, float b) {
        char buf[64];
        std::snprintf(buf, sizeof buf, f, a, b);
        return buf;
    }
};

TEST_F(InputTest, OnlyAClaimedTouchHearsItsMovesAndEnd) {
    listen(false);
    rt.touchDown({10, 20});
    rt.touchMove({11, 21});
    rt.touchUp({12, 22});
    EXPECT_EQ(log, (std::vector<std::string>{"began 10,20"}));
    log.clear();
    layer->removeAllChildren();
    // The listener belongs to the layer and not to a child, so it needs removing on its own; left
    // in place it would log a second "began".
    Director::get().events().removeListenersFor(layer);
    listen(true);
    rt.touchDown({10, 20});
    rt.touchMove({11, 21});
    rt.touchUp({12, 22});
    EXPECT_EQ(log, (std::vector<std::string>{"began 10,20", "moved", "ended"}));
}

TEST_F(InputTest, PausedListenersHearNothingUntilResumed) {
    listen(true);
    int keys = 0;
    layer->addKeyListener([&](int code) { keys += code == kKeyBack; });
    layer->pauseListeners();
    EXPECT_TRUE(layer->listenersPaused());
    rt.tap({5, 5});
    rt.key(kKeyBack);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(keys, 0);
    layer->resumeListeners();
    // Input sent during the pause is not kept for later: only this tap is logged, and the key
    // count ends at 1, not 2.
    rt.tap({5, 5});
    rt.key(kKeyBack);
    EXPECT_EQ(log, (std::vector<std::string>{"began 5,5", "ended"}));
    EXPECT_EQ(keys, 1);
}

TEST_F(InputTest, AButtonHearsTheTouchFirstAndKeepsWorkingWhileTheSceneIsPaused) {
    listen(true);
    Button* b = Button::create("Back_BTN.png", "Back_BTN.png");
    ASSERT_GT(b->getContentSize().width, 0);
    b->setPosition(300, 300);
    layer->addChild(b, 5);
    int clicks = 0;
    b->addClickEventListener([&](Button*) { ++clicks; });

    rt.tap({300, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.empty()) << "the button swallows the touch";

    // Pausing the layer's listeners does not reach the button, though it is the layer's child.
    layer->pauseListeners();
    rt.tap({300, 300});
    EXPECT_EQ(clicks, 2);

    // Lifted outside: no click. Touch off: the scene hears it instead.
    layer->resumeListeners();
    rt.touchDown({300, 300});
    rt.touchMove({900, 600});
    rt.touchUp({900, 600});
    EXPECT_EQ(clicks, 2);
    b->setTouchEnabled(false);
    rt.tap({300, 300});
    EXPECT_EQ(clicks, 2);
    // As the first entry of the log, it also shows that the earlier taps and the drag never
    // reached the layer.
    EXPECT_EQ(log.front(), "began 300,300");
}

TEST_F(InputTest, ATouchEndedInAClickThatTurnsTheButtonOffIsSafe) {
    Button* b = Button::create("Back_BTN.png");
    b->setPosition(300, 300);
    layer->addChild(b);
    int clicks = 0;
    b->addClickEventListener([&](Button* self) {
        ++clicks;
        // Turned off from inside its own click, while the touch is still being ended. The second
        // tap then finds it off and `clicks` stays at 1.
        self->setTouchEnabled(false);
        self->runAction(act::sequence(act::scaleTo(0.2f, 0.8f), act::scaleTo(0.2f, 1.f)));
    });
    rt.tap({300, 300});
    rt.tap({300, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, InputIsIgnoredWhileAFadeRuns) {
    auto* next = makeNode<Layer>();
    int touches = 0, keys = 0;
    next->addTouchListener([&](const Touch&) { return ++touches > 0; }, nullptr, nullptr);
    next->addKeyListener([&](int) { ++keys; });
    Director::get().replaceScene(Scene::createWithLayer(next), 1.0f);
    // Half of the one-second fade. The later 0.6 s bring it to 1.1 s, past the end, and the counts
    // of 1 show that the earlier input was dropped, not delayed.
    wait(0.5);
    rt.tap({1, 1});
    rt.key(kKeyBack);
    EXPECT_EQ(touches + keys, 0);
    wait(0.6);
    rt.tap({1, 1});
    rt.key(kKeyBack);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(keys, 1);
}

TEST_F(InputTest, FrontNodesHearTouchesBeforeTheOnesBehind) {
    // Two buttons on top of each other: the one drawn last (higher z, or the
    // same z added later) gets the click.
    Button* back = Button::create("Back_BTN.png");
    Button* front = Button::create("Home_BTN.png");
    back->setPosition(400, 300);
    front->setPosition(400, 300);
    // The front button is added first, so the order of adding alone would give the click to the
    // other one.
    layer->addChild(front, 5);
    layer->addChild(back, 1);
    std::string who;
    back->addClickEventListener([&](Button*) { who += "back"; });
    front->addClickEventListener([&](Button*) { who += "front"; });
    rt.tap({400, 300});
    EXPECT_EQ(who, "front");
}

// A listener that follows one finger at a time, as a scene where a finger
// carries a piece: it takes a touch that begins right of x = 100.
class OneFingerTest : public InputTest {
protected:
    TouchListener* one = nullptr;
    void SetUp() override {
        InputTest::SetUp();
        one = layer->addTouchListener(
            [this](const Touch& t) {
                log.push_back(strFormat("began %.0f,%.0f", t.location.x, t.location.y));
                return t.location.x > 100;
            },
            [this](const Touch& t) { log.push_back(strFormat("moved %.0f,%.0f", t.location.x, t.location.y)); },
            [this](const Touch& t) { log.push_back(strFormat("ended %.0f,%.0f", t.location.x, t.location.y)); });
        one->oneFinger = true;
    }
};

TEST_F(OneFingerTest, OnlyTheFingerThatTookSomethingIsHeardAndNoOtherWhileItIsDown) {
    rt.touchDown({10, 10}, 1);   // a palm on nothing
    rt.touchDown({200, 10}, 2);  // takes
    rt.touchDown({300, 10}, 3);  // another finger while 2 holds: not asked
    rt.touchMove({20, 20}, 1);
    rt.touchMove({310, 20}, 3);
    rt.touchMove({210, 20}, 2);
    rt.touchUp({20, 20}, 1);
    rt.touchUp({310, 20}, 3);
    rt.touchUp({220, 30}, 2);
    rt.touchDown({400, 10}, 1);  // after the lift, a first finger again
    rt.touchUp({400, 10}, 1);
    // Eleven events give six lines. Finger 1 is asked at x = 10 and declined, so its move and lift
    // are silent; finger 3 came while 2 was holding and is not even asked.
    EXPECT_EQ(log, (std::vector<std::string>{"began 10,10", "began 200,10", "moved 210,20", "ended 220,30",
                                             "began 400,10", "ended 400,10"}));
}

// However the holding finger goes, the next finger down is asked as a first
// finger would be; a finger still resting from before stays unheard.
TEST_F(OneFingerTest, TheNextFingerIsAFirstFingerHoweverTheHolderWent) {
    struct Way {
        const char* name;
        std::function<void(headless::Runtime&, Layer*)> leave;
    };
    const Way ways[] = {
        {"lifted",
         [](headless::Runtime& r, Layer*) {
             r.touchUp({200, 10}, 2);
         }},
        {"taken away",
         [](headless::Runtime&, Layer*) {
             Director::get().events().touchCancelled(2, {200, 10});
         }},
        {"lifted while paused",
         [](headless::Runtime& r, Layer* l) {
             // The lift happens while the layer cannot hear it, and must still free the place for
             // the next finger.
             l->pauseListeners();
             r.touchUp({200, 10}, 2);
             l->resumeListeners();
         }},
        {"forgotten", [](headless::Runtime&, Layer*) { Director::get().events().resetTouches(); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        log.clear();
        rt.touchDown({10, 10}, 1);
        rt.touchDown({200, 10}, 2);
        w.leave(rt, layer);
        rt.touchDown({300, 10}, 3);
        rt.touchMove({20, 20}, 1);
        rt.touchUp({310, 10}, 3);
        rt.touchUp({20, 20}, 1);
        ASSERT_GE(log.size(), 3u);
        // Only the last two lines are compared, as the ways need not agree on whether the holder's
        // end is logged. The lift of finger 1 comes after "ended 310,10" and has to add nothing.
        EXPECT_EQ(log[log.size() - 2], "began 300,10");
        EXPECT_EQ(log.back(), "ended 310,10");
    }
}
