// The engine's physics world as the bubble scene uses it: gravity and speeds
// in design pixels whatever the scale, materials that multiply, nodes that
// follow their bodies and carry them when the game moves them, and bodies
// that can be removed from a touch, from the after-step callback or by
// removing their node.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/layer.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "platform/headless/runtime.h"

using eng::Vec2;

namespace {

class PhysicsTest : public ::testing::Test {
protected:
    headless::Runtime rt{3};
    eng::Node* root = nullptr;
    void SetUp() override {
        eng::Scene* s = eng::Scene::create();
        rt.runScene(s);
        root = s;
    }
    eng::Node* ball(Vec2 at) {
        eng::Node* n = eng::Node::create();
        n->setPosition(at);
        root->addChild(n);
        return n;
    }
    static void run(eng::PhysicsWorld& w, float seconds) {
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) w.step(1.f / 60.f);
    }
};

// Free fall from rest for 1 s under 100 px/s^2: 50 px down, 100 px/s, at
// any scale of pixels to the metre.
TEST_F(PhysicsTest, GravityAndSpeedsAreInPixelsAtEveryScale) {
    for (float ppm : {16.f, 32.f, 100.f}) {
        eng::PhysicsWorld w(ppm);
        w.setGravity({0, -100});
        eng::Node* n = ball({300, 500});
        eng::PhysicsBody* b = w.addCircle(n, 60, {});
        run(w, 1.f);
        EXPECT_NEAR(n->getPositionY(), 450.f, 1.f) << ppm;
        EXPECT_NEAR(b->velocity().y, -100.f, 0.5f) << ppm;
        EXPECT_FLOAT_EQ(n->getPositionX(), 300.f) << ppm;
    }
}

// A ball of restitution 0.5 dropped on a floor of restitution 1 bounces
// with its own 0.5: back up to a quarter of the drop, not all the way.
TEST_F(PhysicsTest, RestitutionsMultiply) {
    eng::PhysicsWorld w;
    w.setGravity({0, -100});
    w.addStaticBox({568, -100}, {1136, 200}, {0.1f, 1.f, 0.f});
    eng::Node* n = ball({568, 60 + 600});
    w.addCircle(n, 60, {0.1f, 0.5f, 0.5f});
    float lowest = 1e9f, peak = 0;
    bool landed = false;
    for (int i = 0; i < 60 * 12; ++i) {
        w.step(1.f / 60.f);
        float y = n->getPositionY();
        lowest = std::min(lowest, y);
        if (y < 70) {
            if (peak > 100) break;  // down again after the first bounce
            landed = true;
        }
        if (landed) peak = std::max(peak, y);
    }
    EXPECT_NEAR(lowest, 60.f, 2.f);  // never through the floor
    EXPECT_NEAR(peak - 60.f, 600.f * 0.25f, 20.f);
}

// A node the game turns (a wiggle action) turns its body, and the body's
// next steps start from there.
TEST_F(PhysicsTest, ANodeMovedByTheGameCarriesItsBody) {
    eng::PhysicsWorld w;
    eng::Node* n = ball({200, 200});
    eng::PhysicsBody* b = w.addCircle(n, 60, {});
    w.step(1.f / 60.f);
    n->setRotation(-20);
    n->setPosition(400, 300);
    w.step(1.f / 60.f);
    EXPECT_NEAR(b->rotation(), -20.f, 1e-3f);
    EXPECT_NEAR(b->position().x, 400.f, 1e-3f);
    EXPECT_NEAR(n->getRotation(), -20.f, 1e-3f);
    EXPECT_NEAR(n->getPositionY(), 300.f, 1e-3f);
}

// Removing a body (and its node) is safe from a touch between steps, from
// the callback that runs right after a step, and by removing the node alone.
TEST_F(PhysicsTest, BodiesCanBeRemovedAtAnyMoment) {
    eng::PhysicsWorld w;
    w.setGravity({0, -100});
    w.addStaticBox({568, -100}, {1136, 200}, {});
    std::vector<eng::Node*> balls;
    for (int i = 0; i < 6; ++i) {
        balls.push_back(ball({100.f + 130 * i, 200}));
        w.addCircle(balls.back(), 60, {});
    }
    run(w, 0.5f);
    // A touch: body first, then node.
    w.removeBodyOf(balls[0]);
    balls[0]->removeFromParent();
    EXPECT_EQ(w.dynamicCount(), 5u);
    // Inside the after-step callback, node first, then body, twice over.
    int calls = 0;
    w.setAfterStep([&] {
        if (++calls == 1) {
            balls[1]->removeFromParent();
            w.removeBodyOf(balls[1]);
            w.removeBodyOf(balls[1]);
            EXPECT_EQ(w.bodyOf(balls[1]), nullptr);
        }
    });
    w.step(1.f / 60.f);
    EXPECT_EQ(w.dynamicCount(), 4u);
    w.setAfterStep(nullptr);
    // The node alone: its body goes at the next step, before the node is freed.
    balls[2]->removeFromParent();
    w.step(1.f / 60.f);
    EXPECT_EQ(w.dynamicCount(), 3u);
    rt.frames(2);  // the frame frees the removed nodes
    run(w, 3.f);
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(balls[size_t(i)]->getPositionY(), 60.f, 2.f);
}

}  // namespace
