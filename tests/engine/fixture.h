// A running scene with one layer on the headless runtime, for engine tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/layer.h"
#include "platform/headless/runtime.h"

class EngineTest : public ::testing::Test {
protected:
    headless::Runtime rt{1};
    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;

    void SetUp() override {
        layer = eng::makeNode<eng::Layer>();
        scene = eng::Scene::createWithLayer(layer);
        rt.runScene(scene);
    }
    // Frames are 1/60 s; seconds are rounded to whole frames.
    void wait(double s) { rt.advance(s); }
};
