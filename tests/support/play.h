// Playing the game on the headless runtime the way a child would, and
// reading back what was heard, shown and asked of the host: the one support
// header of the play tests (the shell's in tests/app, the frame's and every
// activity's). PlayTest (or ParamPlayTest<P>), given the runtime's seed,
// resets the shared state before each test and fails it when a scene asked
// for a picture, sound or data file that is not in the assets. Programs that
// use it link pw_autoplay_lib (the fixture asks it whether input is open).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "engine/assets.h"
#include "engine/button.h"
#include "engine/director.h"
#include "engine/label.h"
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

// Effect records of one operation ("play", "stop", ...) whose file starts
// with the prefix, in order.
inline std::vector<headless::Record> effects(const headless::Runtime& rt, const std::string& op,
                                             const std::string& prefix = "") {
    std::vector<headless::Record> out;
    for (const auto& r : rt.records())
        if (r.kind == "effect" && r.op == op && r.file.rfind(prefix, 0) == 0) out.push_back(r);
    return out;
}

// Files of the effects started, in order.
inline std::vector<std::string> effectsPlayed(const headless::Runtime& rt) {
    std::vector<std::string> out;
    for (const auto& r : effects(rt, "play")) out.push_back(r.file);
    return out;
}

// Host methods called, in order.
inline std::vector<std::string> hostCalls(const headless::Runtime& rt) {
    std::vector<std::string> out;
    for (const auto& r : ofKind(rt, "host")) out.push_back(r.name);
    return out;
}

// Music operations ("play BG.mp3 loop", "pause", "resume", ...), in order.
inline std::vector<std::string> musicOps(const headless::Runtime& rt) {
    std::vector<std::string> out;
    for (const auto& r : ofKind(rt, "music"))
        out.push_back(r.op == "play" ? r.op + " " + r.file + (r.loop ? " loop" : "") : r.op);
    return out;
}

inline std::vector<headless::Record> sceneChanges(const headless::Runtime& rt) { return ofKind(rt, "scene"); }

// Every missing asset, one per line, for a failure message.
inline std::string missingList(const headless::Runtime& rt) {
    std::string s;
    for (const auto& r : ofKind(rt, "missing")) s += "  " + r.file + " (" + r.name + ")\n";
    return s;
}

// The progress counter ("3/20") of an activity, or "" when there is none.
inline std::string counterText(eng::Node* root) {
    for (eng::Node* n : headless::allNodes(root))
        if (auto* l = dynamic_cast<eng::Label*>(n); l && l->getString().find('/') != std::string::npos)
            return l->getString();
    return "";
}

// The child has left for the category menu: `changes` scene changes in all
// (the scene's own start counts), the last to "Level_1" with a 0.5 s fade,
// and the host was asked for the full-screen ad. Wrap the call in
// ASSERT_NO_FATAL_FAILURE where the test cannot go on without it.
inline void expectLeftToMenuWithAd(const headless::Runtime& rt, size_t changes) {
    auto c = sceneChanges(rt);
    ASSERT_EQ(c.size(), changes);
    EXPECT_EQ(c.back().to, "Level_1");
    EXPECT_FLOAT_EQ(c.back().fade, 0.5f);
    bool ad = false;
    for (const auto& r : ofKind(rt, "host")) ad = ad || r.name == "showInterstitial";
    EXPECT_TRUE(ad) << "no full-screen ad asked for";
}

// A folder of the test's own below the temp folder, named after the process
// so that test programs running at the same time never share one.
inline std::filesystem::path tempDir(const std::string& stem) {
    return std::filesystem::temp_directory_path() / (stem + std::to_string(::getpid()));
}

// Fills `dir` (made if need be) with links to every asset listed below
// `from` but the file named `except`, side by side, and a list of them all
// (`except` too): the game's assets with that one missing, or with the
// test's own version of it written as `dir / except`.
inline void linkAssetsExcept(const std::filesystem::path& dir, const std::string& except,
                             const std::filesystem::path& from = eng::assets::defaultRoot()) {
    std::filesystem::create_directories(dir);
    std::ifstream in(from / "MANIFEST");
    std::ofstream list(dir / "MANIFEST");
    for (std::string entry; std::getline(in, entry);) {
        if (entry.empty()) continue;
        std::string name = std::filesystem::path(entry).filename().string();
        list << name << "\n";
        if (name != except) std::filesystem::create_symlink(std::filesystem::absolute(from / entry), dir / name);
    }
}

// The shared state holds the values the game starts with.
inline void expectSharedStateAtStart() {
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(STORE_LEVEL, 1);
    EXPECT_EQ(STORE_L1, 1);
    EXPECT_EQ(STORE_L2, 1);
    EXPECT_EQ(STORE_L3, 1);
    EXPECT_EQ(STORE_L4, 1);
    EXPECT_EQ(CHANGE_41, 1);
    EXPECT_EQ(VocalSound, 0u);
    EXPECT_EQ(Idea_Sound, 0u);
    EXPECT_EQ(whichChar, 0);
    EXPECT_EQ(whichColor, 0);
}

// The nodes below root that match, in the order they were made.
inline std::vector<eng::Node*> inArrival(eng::Node* root, const std::function<bool(eng::Node*)>& pred) {
    auto v = headless::findAll(root, pred);
    std::sort(v.begin(), v.end(), [](eng::Node* a, eng::Node* b) { return a->orderOfArrival() < b->orderOfArrival(); });
    return v;
}

}  // namespace play

// The design space (1136 x 640) against the 1024 x 768 reference frame the
// layouts are given in: the scale factors, the button scale, and a reference
// point in design space.
constexpr float kSx = 1136.f / 1024.f, kSy = 640.f / 768.f, kBsx = 0.8f * kSx;
inline eng::Vec2 ref(float X, float Y) { return {X * kSx, Y * kSy}; }

template <class T>
T* as(eng::Node* n) {
    return dynamic_cast<T*>(n);
}

// The first label on a node (a number on a box, a letter on a tile), and its
// text; nullptr and "" when the node carries none.
inline eng::Label* labelOf(eng::Node* n) {
    for (eng::Node* c : n->getChildren())
        if (auto* l = dynamic_cast<eng::Label*>(c)) return l;
    return nullptr;
}
inline std::string textOn(eng::Node* n) {
    eng::Label* l = labelOf(n);
    return l ? l->getString() : "";
}

namespace play {

// Where a picture of a layout stands: its point in the reference frame, its
// scale and its z-order.
struct Placement {
    const char* file;
    eng::Vec2 ref;
    float scaleX, scaleY;
    int z;
};

}  // namespace play

// The fixture of a play test: a headless runtime (seeded), the shared state
// reset before each test, and no asset missing after it. Base is
// ::testing::Test or ::testing::TestWithParam<...>.
template <class Base>
class BasicPlayTest : public Base {
protected:
    headless::Runtime rt;

    explicit BasicPlayTest(uint64_t seed = 1) : rt(seed) {}

    void SetUp() override { game::resetSharedState(); }
    void TearDown() override {
        EXPECT_TRUE(play::ofKind(rt, "missing").empty()) << "assets asked for and not found:\n"
                                                         << play::missingList(rt);
    }

    // Starts the game as the device does.
    void launch() { rt.launch(game::nativeInit); }
    // Starts straight in a named scene (the shared state as the test set it).
    void startScene(const std::string& name) {
        eng::Scene* s = game::createSceneByName(name);
        ASSERT_NE(s, nullptr) << name;
        rt.runScene(s);
    }
    void wait(double seconds) { rt.advance(seconds); }
    // A tap at a point of the 1024 x 768 reference frame.
    void tapRef(float x, float y) { rt.tap(headless::Runtime::fromReference({x, y})); }
    void downRef(float x, float y) { rt.touchDown(headless::Runtime::fromReference({x, y})); }
    // A tap on the middle of a node.
    void tapNode(const eng::Node* n) { rt.tap(headless::centreOf(n)); }

    eng::Node* scene() const { return rt.scene(); }
    std::string sceneName() const { return rt.sceneName(); }
    eng::Node* byImage(const std::string& file) const { return headless::firstByImage(scene(), file); }
    eng::Button* button(const std::string& image) const { return dynamic_cast<eng::Button*>(byImage(image)); }
    std::string counterText() const { return play::counterText(scene()); }
    // The scene's nodes that match, in the order they were made, as T.
    template <class T = eng::Node>
    std::vector<T*> inArrival(const std::function<bool(eng::Node*)>& pred) const {
        std::vector<T*> out;
        for (eng::Node* n : play::inArrival(scene(), pred)) out.push_back(dynamic_cast<T*>(n));
        return out;
    }
    int particles(const std::string& file) const { return int(headless::findByImage(scene(), file).size()); }

    // Whether the activity takes the child's input now, and waiting (at most
    // 600 frames) until it does.
    bool open() const { return headless::inputOpen(scene()); }
    void waitOpen() {
        for (int i = 0; i < 600 && !open(); ++i) rt.frames(1);
        ASSERT_TRUE(open());
    }

    // Effects started (or stopped) whose file starts with the prefix.
    std::vector<headless::Record> played(const std::string& prefix = "") const {
        return play::effects(rt, "play", prefix);
    }
    std::vector<headless::Record> effects(const std::string& op, const std::string& prefix = "") const {
        return play::effects(rt, op, prefix);
    }
    std::vector<headless::Record> sceneChanges() const { return play::sceneChanges(rt); }
    // The scene's first node showing the picture stands as placed.
    void expectPlaced(const play::Placement& c) const {
        SCOPED_TRACE(c.file);
        eng::Node* n = byImage(c.file);
        ASSERT_NE(n, nullptr);
        eng::Vec2 at = headless::Runtime::fromReference(c.ref);
        EXPECT_NEAR(n->getPositionX(), at.x, 1e-3);
        EXPECT_NEAR(n->getPositionY(), at.y, 1e-3);
        EXPECT_FLOAT_EQ(n->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(n->getScaleY(), c.scaleY);
        EXPECT_EQ(n->getLocalZOrder(), c.z);
    }
    // The last answer's finger lifted at t, a moment ago: "Welldone.mp3" is
    // heard 3 s later and not before.
    void expectWelldoneThreeSecondsAfter(double t) {
        rt.advance(2.9);
        EXPECT_TRUE(played("Welldone.mp3").empty());
        rt.advance(0.1);
        auto well = played("Welldone.mp3");
        ASSERT_EQ(well.size(), 1u);
        EXPECT_NEAR(well[0].t, t + 3, 1e-6);
    }
    bool hostCalled(const std::string& method) const {
        for (const auto& r : play::ofKind(rt, "host"))
            if (r.name == method) return true;
        return false;
    }
};

using PlayTest = BasicPlayTest<::testing::Test>;
template <class Param>
using ParamPlayTest = BasicPlayTest<::testing::TestWithParam<Param>>;
