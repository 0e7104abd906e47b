/*
 * Runs an empty scene for one second and expects exactly 60 frames to be counted.
 */
#include <gtest/gtest.h>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "platform/headless/runtime.h"

TEST(Smoke, RunsAFrame) {
    headless::Runtime rt(1);
    auto* s = eng::Scene::create();
    rt.runScene(s);
    rt.advance(1.0);
    EXPECT_EQ(eng::Director::get().frames(), 60u);
}
