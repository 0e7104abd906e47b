// The fixture of the scenes where the child joins four pairs by lines
// (frame/FourPairs.h): clock reading and letter pairs. A scene's traits say
// how to start it and find its pairs on the screen, and what a join sounds
// like; tests/frame/four_pairs_test.cpp plays what the two share in both,
// and each scene's own tests use the same fixture.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"
#include "tests/support/play.h"

namespace fourpairs {

const eng::Vec2 kEmptySpace{568, 320};  // between the two columns

// Touches come through the view's scale, so a point lands within a hair.
inline bool near(eng::Vec2 a, eng::Vec2 b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; }

// One pair with everything that belongs to it, found on the screen once:
// the picture a line starts from with the hidden tracer under the finger,
// the picture it must end on with its hidden hit area, and the line.
struct Pair {
    eng::Sprite* start;
    eng::Sprite* tracer;
    eng::Sprite* end;
    eng::Sprite* hit;
    eng::DrawNode* line;
};

inline bool startsWith(eng::Node* n, const char* prefix) { return headless::imageStartsWith(n, prefix); }

// Clock reading: the clocks are the starts, the cards the ends.
struct ClockReading {
    static constexpr const char* kScene = "Level_2_7";
    static constexpr uint64_t kSeed = 11;
    static constexpr float kLiftDx = 30;  // how far right of the card a right line ends
    static void prepare() { STORE_L2 = 7; }
    static std::vector<Pair> find(eng::Node* scene) {
        auto clocks = play::inArrival(scene, [](eng::Node* n) { return startsWith(n, "L27_Watch_"); });
        auto cards =
            play::inArrival(scene, [](eng::Node* n) { return startsWith(n, "L27_Time_") && n->getLocalZOrder() == 1; });
        auto hits = play::inArrival(
            scene, [](eng::Node* n) { return startsWith(n, "L27_Time_") && n->getLocalZOrder() == -1; });
        auto tracers = play::inArrival(scene, [](eng::Node* n) { return startsWith(n, "dott_sprite"); });
        auto lines = play::inArrival(scene, [](eng::Node* n) { return dynamic_cast<eng::DrawNode*>(n) != nullptr; });
        EXPECT_EQ(clocks.size(), 4u);
        EXPECT_EQ(cards.size(), 4u);
        EXPECT_EQ(hits.size(), 4u);
        EXPECT_EQ(tracers.size(), 4u);
        EXPECT_EQ(lines.size(), 4u);
        std::vector<Pair> pairs;
        if (clocks.size() != 4 || cards.size() != 4 || hits.size() != 4 || tracers.size() != 4 || lines.size() != 4)
            return pairs;
        for (size_t i = 0; i < 4; ++i)
            pairs.push_back({dynamic_cast<eng::Sprite*>(clocks[i]), dynamic_cast<eng::Sprite*>(tracers[i]),
                             dynamic_cast<eng::Sprite*>(cards[i]), dynamic_cast<eng::Sprite*>(hits[i]),
                             dynamic_cast<eng::DrawNode*>(lines[i])});
        return pairs;
    }
    // The hour a clock shows.
    static int hour(const Pair& p) {
        int h = 0;
        std::sscanf(p.start->getFileName().c_str(), "L27_Watch_%d.png", &h);
        return h;
    }
    // What the question shows, to tell one question from the next.
    static std::string content(const Pair& p) { return p.start->getFileName() + p.end->getFileName(); }
    // A join at time t speaks the clock's hour as a voice: it stops the
    // last voice (777) and is kept as the last one.
    static void expectJoinHeard(const headless::Runtime& rt, const Pair& p, double t) {
        auto voices = play::effects(rt, "play", "L27_S");
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_EQ(voices[0].file, "L27_S" + std::to_string(hour(p)) + ".mp3");
        EXPECT_NEAR(voices[0].t, t, 1e-9);
        EXPECT_EQ(VocalSound, voices[0].id);
        auto stops = play::effects(rt, "stop", "");
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].id, 777u);
    }
};

// Letter pairs: the capital letters' boxes are the starts, the small
// letters' the ends; each box has a hidden marker under its middle.
struct LetterPairs {
    static constexpr const char* kScene = "Level_3_3";
    static constexpr uint64_t kSeed = 33;
    static constexpr float kLiftDx = 20;  // how far right of the small box a right line ends
    static void prepare() {}
    // Boxes and markers are made in pair order: capital box, its marker,
    // small box, its marker, line.
    static std::vector<Pair> find(eng::Node* scene) {
        auto boxes = play::inArrival(scene, [](eng::Node* n) { return startsWith(n, "L26_Box_"); });
        auto markers = play::inArrival(scene, [](eng::Node* n) { return startsWith(n, "dott_sprite"); });
        auto lines = play::inArrival(scene, [](eng::Node* n) { return dynamic_cast<eng::DrawNode*>(n) != nullptr; });
        EXPECT_EQ(boxes.size(), 8u);
        EXPECT_EQ(markers.size(), 8u);
        EXPECT_EQ(lines.size(), 4u);
        std::vector<Pair> pairs;
        if (boxes.size() != 8 || markers.size() != 8 || lines.size() != 4) return pairs;
        for (size_t i = 0; i < 4; ++i)
            pairs.push_back({dynamic_cast<eng::Sprite*>(boxes[2 * i]), dynamic_cast<eng::Sprite*>(markers[2 * i]),
                             dynamic_cast<eng::Sprite*>(boxes[2 * i + 1]),
                             dynamic_cast<eng::Sprite*>(markers[2 * i + 1]), dynamic_cast<eng::DrawNode*>(lines[i])});
        return pairs;
    }
    static std::string capitalText(const Pair& p) { return ::labelOf(p.start)->getString(); }
    static std::string smallText(const Pair& p) { return ::labelOf(p.end)->getString(); }
    static int place(const Pair& p) { return capitalText(p)[0] - 'A' + 1; }  // in the alphabet
    static std::string content(const Pair& p) { return capitalText(p); }
    // A join at time t says the letter as a sound: it stops nothing and is
    // not kept as the last voice (777).
    static void expectJoinHeard(const headless::Runtime& rt, const Pair& p, double t) {
        auto voices = play::effects(rt, "play", "Alphabet_");
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_EQ(voices[0].file, "Alphabet_" + std::to_string(place(p)) + ".mp3");
        EXPECT_NEAR(voices[0].t, t, 1e-9);
        EXPECT_TRUE(play::effects(rt, "stop", "").empty()) << "the letter stops no other sound";
        EXPECT_EQ(VocalSound, 777u);
    }
};

template <class Scene>
class FourPairsTest : public PlayTest {
protected:
    FourPairsTest() : PlayTest(Scene::kSeed) {}
    std::vector<Pair> pairs;

    void start() {
        Scene::prepare();
        startScene(Scene::kScene);
        pairs = Scene::find(scene());
        ASSERT_EQ(pairs.size(), 4u);
    }
    bool joined(const Pair& p) const { return p.start->getTag() == 0; }
    // Draws a line from the start to a point in ten moves; returns the time
    // the finger lifts.
    double drawTo(const Pair& p, eng::Vec2 to) {
        rt.drag(p.start->getPosition(), to, 10);
        return rt.now();
    }
    double join(const Pair& p) { return drawTo(p, p.end->getPosition()); }
    // Waits for the question and joins all four pairs; the time of the last join.
    double answer() {
        waitOpen();
        double t = 0;
        for (const Pair& p : pairs)
            if (!joined(p)) t = join(p);
        return t;
    }
    int count(const std::string& image) const { return int(headless::findByImage(scene(), image).size()); }
    bool offScreen(const eng::Node* n) const { return n->getPositionX() > 1e6f && n->getPositionY() > 1e6f; }
};

}  // namespace fourpairs
