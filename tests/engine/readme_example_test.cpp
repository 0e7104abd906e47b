// The example scene of docs/architecture.md, compiled and played, so the page stays true.
#include <gtest/gtest.h>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "platform/headless/runtime.h"

namespace {
// The title slides down to its resting place while a one-shot timer as long as the slide waits to
// play the voice, so arrival and sound fall on the same instant. The test plays the scene on the
// headless runtime, then checks the title's position and the last record.
class Hello : public eng::Layer {
public:
    static eng::Scene* createScene() { return eng::Scene::createWithLayer(eng::makeNode<Hello>()); }
    Hello() {
        auto* title = eng::Sprite::create("Main_Title.png");
        title->setPosition(568, 1000);
        addChild(title, 6);
        // Only y changes, from 1000 to 433. The easing overshoots on the way, so the position is
        // settled only at the end.
        title->runAction(eng::act::easeBackInOut(eng::act::moveTo(1.5f, {568, 433})));
        scheduleOnce([](float) { eng::Director::get().audio().playEffect("Title_Sound.mp3"); }, 1.5f, "voice");
        addTouchListener([](const eng::Touch& t) { return true; }, nullptr, nullptr);
    }
};
}  // namespace

TEST(ReadmeExample, TitleArrivesAndSpeaks) {
    headless::Runtime rt(1);
    rt.runScene(Hello::createScene());
    // Exactly the slide's and the timer's length; a shorter advance would end before both.
    rt.advance(1.5);
    // Scene, then layer, then title: this relies on the title being the layer's first child.
    eng::Node* title = rt.scene()->getChildren()[0]->getChildren()[0];
    EXPECT_EQ(title->getPosition(), eng::Vec2(568, 433));
    ASSERT_FALSE(rt.records().empty());
    // Looks at the last record only, so anything recorded after the sound would fail this.
    EXPECT_EQ(rt.records().back().file, "Title_Sound.mp3");
    EXPECT_DOUBLE_EQ(rt.records().back().t, 1.5);
    EXPECT_EQ(rt.sceneName(), "Hello");
}
