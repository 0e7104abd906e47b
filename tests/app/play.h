// Playing the game on the headless runtime the way a child would, and
// reading back what was heard, shown and asked of the host. Every test that
// uses PlayTest fails when a scene asked for a picture, sound or data file
// that is not in the assets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SceneRegistry.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "platform/headless/inspect.h"
#include "platform/headless/runtime.h"

namespace play {

// Records of one kind ("music", "effect", "host", "scene", "log", "missing").
inline std::vector<headless::Record> ofKind(const headless::Runtime& rt, const std::string& kind) {
    std::vector<headless::Record> out;
    for (const auto& r : rt.records())
        if (r.kind == kind) out.push_back(r);
    return out;
}

// Files of the effects started, in order.
inline std::vector<std::string> effectsPlayed(const headless::Runtime& rt) {
    std::vector<std::string> out;
    for (const auto& r : rt.records())
        if (r.kind == "effect" && r.op == "play") out.push_back(r.file);
    return out;
}

// Host methods called, in order.
inline std::vector<std::string> hostCalls(const headless::Runtime& rt) {
    std::vector<std::string> out;
    for (const auto& r : rt.records())
        if (r.kind == "host") out.push_back(r.name);
    return out;
}

// Music operations ("play BG.mp3 loop", "pause", "resume", ...), in order.
inline std::vector<std::string> musicOps(const headless::Runtime& rt) {
    std::vector<std::string> out;
    for (const auto& r : rt.records())
        if (r.kind == "music") out.push_back(r.op == "play" ? r.op + " " + r.file + (r.loop ? " loop" : "") : r.op);
    return out;
}

inline std::vector<headless::Record> sceneChanges(const headless::Runtime& rt) { return ofKind(rt, "scene"); }

// Every missing asset, one per line, for a failure message.
inline std::string missingList(const headless::Runtime& rt) {
    std::string s;
    for (const auto& r : ofKind(rt, "missing")) s += "  " + r.file + " (" + r.name + ")\n";
    return s;
}

}  // namespace play

class PlayTest : public ::testing::Test {
protected:
    headless::Runtime rt{1};

    void SetUp() override { game::resetSharedState(); }
    void TearDown() override {
        EXPECT_TRUE(play::ofKind(rt, "missing").empty()) << "assets asked for and not found:\n" << play::missingList(rt);
    }

    // Starts the game as the device does.
    void launch() { rt.launch(game::nativeInit); }
    // Starts straight in a named scene (the shared state as the test set it).
    void start(const std::string& scene) {
        eng::Scene* s = game::createSceneByName(scene);
        ASSERT_NE(s, nullptr) << scene;
        rt.runScene(s);
    }
    void wait(double seconds) { rt.advance(seconds); }
    // A tap at a point of the 1024 x 768 reference frame.
    void tapRef(float x, float y) { rt.tap(headless::Runtime::fromReference({x, y})); }
    void downRef(float x, float y) { rt.touchDown(headless::Runtime::fromReference({x, y})); }
    // A tap on the middle of a node.
    void tapNode(const eng::Node* n) { rt.tap(headless::centreOf(n)); }

    eng::Node* root() const { return rt.scene(); }
    eng::Node* byImage(const std::string& file) const { return headless::firstByImage(root(), file); }
    std::string scene() const { return rt.sceneName(); }
};
