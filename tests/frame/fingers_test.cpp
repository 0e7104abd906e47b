// A small hand on every activity where a finger drags, draws or joins: a
// palm resting on the screen, a second finger on another piece, a second
// finger's tap. Whatever the other finger does, the first finger's right
// move must play out exactly as it does alone: the same sounds at the same
// times, the same scene afterwards. Each case is played twice on fresh
// runtimes of the same seed, once with the first finger alone and once with
// the other finger too, and the two are compared.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "platform/headless/inspect.h"
#include "platform/headless/runtime.h"

using eng::Vec2;

namespace {

// What the other finger does while the first one makes its right move.
enum class Other {
    Alone,      // nothing: the run the others are held against
    Resting,    // down on nothing before the first finger, moves onto the target, lifts there
    OnAnother,  // down on another piece while the first holds, moves onto the target, lifts there
    Tap,        // taps the target while the first holds
};

const char* name(Other o) {
    switch (o) {
        case Other::Alone: return "Alone";
        case Other::Resting: return "Resting";
        case Other::OnAnother: return "OnAnother";
        case Other::Tap: return "Tap";
    }
    return "?";
}

struct Case {
    const char* scene;
    uint64_t seed;
    Other other;
};

// A point on nothing but the background: no piece, picture, label or button
// the child could see holds it.
std::optional<Vec2> emptySpot(eng::Node* scene) {
    std::vector<eng::Node*> seen;
    for (eng::Node* n : headless::allNodes(scene)) {
        if (!headless::isSeen(n) || n == scene) continue;
        eng::Rect box = n->getBoundingBox();
        if (box.size.width > 1000 && box.size.height > 560) continue;  // the background
        seen.push_back(n);
    }
    for (float y = 620; y >= 20; y -= 20)
        for (float x = 20; x <= 1116; x += 20) {
            bool free = true;
            for (eng::Node* n : seen) {
                // Boxes are in the parent's space; the scene's nodes that matter
                // here are the layer's children, whose parent space is the scene's.
                eng::Vec2 c = headless::centreOf(n);
                eng::Size s = n->getBoundingBox().size;
                if (std::abs(x - c.x) <= s.width / 2 + 10 && std::abs(y - c.y) <= s.height / 2 + 10) {
                    free = false;
                    break;
                }
            }
            if (free) return Vec2{x, y};
        }
    return std::nullopt;
}

// Where another piece lies: the start of a wrong move that begins away from
// the right move's start.
std::optional<Vec2> anotherPiece(eng::Node* scene, const autoplay::Player& p, Vec2 rightFrom) {
    if (!p.wrong) return std::nullopt;
    std::mt19937 rng(5);
    for (int i = 0; i < 64; ++i)
        if (auto w = p.wrong(scene, rng); w && w->path.empty() && w->from.distance(rightFrom) > 60) return w->from;
    return std::nullopt;
}

struct Played {
    std::string records;            // every record, as the headless player prints them
    std::vector<std::string> dump;  // the scene afterwards
    std::string problem;            // why the case could not be played
};

// Opens the scene as its menu item would, waits for its first question to
// stand still, and makes the right move with the first finger (0), one step
// a frame, while the other finger (1) does what the case says.
Played play(const Case& c, Other other) {
    Played out;
    headless::Runtime rt(c.seed);
    game::resetSharedState();
    game::selectAsTheMenuWould(c.scene);
    eng::Scene* s = game::createSceneByName(c.scene, &out.problem);
    if (!s) return out;
    rt.runScene(s);
    const autoplay::Player* player = autoplay::playerFor(c.scene);
    if (!player) {
        out.problem = "no player";
        return out;
    }
    std::optional<autoplay::Move> right;
    for (int i = 0; i < 600 && !right; ++i) {
        rt.frames(1);
        if (headless::inputOpen(rt.scene())) right = player->right(rt.scene());
    }
    rt.advance(0.5);  // everything grown in
    right = player->right(rt.scene());
    std::optional<Vec2> rest = emptySpot(rt.scene());
    std::optional<Vec2> another = right ? anotherPiece(rt.scene(), *player, right->from) : std::nullopt;
    if (!right || !right->path.empty() || !rest || !another) {
        out.problem = !right     ? "no right move"
                      : !rest    ? "no empty spot"
                      : !another ? "no other piece"
                                 : "a traced move";
        return out;
    }
    Vec2 from = right->from, to = right->to, mid = from + (to - from) * 0.5f;
    auto second = [&](Other when, auto&& event) {
        if (other == when) event();
    };

    second(Other::Resting, [&] { rt.touchDown(*rest, 1); });
    rt.frames(1);
    rt.touchDown(from, 0);
    rt.frames(1);
    rt.touchMove(mid, 0);
    rt.frames(1);
    second(Other::OnAnother, [&] { rt.touchDown(*another, 1); });
    second(Other::Tap, [&] { rt.touchDown(to, 1); });
    rt.frames(1);
    second(Other::Resting, [&] { rt.touchMove(to, 1); });
    second(Other::OnAnother, [&] { rt.touchMove(to, 1); });
    rt.frames(1);
    second(Other::Resting, [&] { rt.touchUp(to, 1); });
    second(Other::OnAnother, [&] { rt.touchUp(to, 1); });
    second(Other::Tap, [&] { rt.touchUp(to, 1); });
    rt.frames(1);
    rt.touchMove(to, 0);
    rt.frames(1);
    rt.touchUp(to, 0);
    rt.advance(4);  // the praise, and the next question on its way
    out.records = rt.jsonLines();
    out.dump = headless::dumpScene(rt.scene());
    return out;
}

class FingersTest : public ::testing::TestWithParam<Case> {};

TEST_P(FingersTest, TheFirstFingersRightMoveCountsOnceAndAsItDoesAlone) {
    const Case& c = GetParam();
    Played alone = play(c, Other::Alone);
    ASSERT_EQ(alone.problem, "");
    EXPECT_EQ(alone.records.find("Swipe_S.mp3"), std::string::npos) << "the right move alone:\n" << alone.records;
    Played with = play(c, c.other);
    ASSERT_EQ(with.problem, "");
    EXPECT_EQ(with.records, alone.records);
    // The scene afterwards: the first node that differs.
    size_t i = 0;
    while (i < with.dump.size() && i < alone.dump.size() && with.dump[i] == alone.dump[i]) ++i;
    EXPECT_EQ(i < with.dump.size() ? with.dump[i] : "(end)", i < alone.dump.size() ? alone.dump[i] : "(end)")
        << "the scene after the move differs at node " << i;
}

std::vector<Case> everyActivityAndFinger() {
    const char* scenes[] = {"Level_1_1", "Level_1_2", "Level_1_3", "Level_2_2", "Level_2_3", "Level_2_4",
                            "Level_2_7", "Level_2_8", "Level_3_2", "Level_3_3", "Level_4_2"};
    std::vector<Case> v;
    for (const char* s : scenes)
        for (Other o : {Other::Resting, Other::OnAnother, Other::Tap}) v.push_back({s, 3, o});
    return v;
}

INSTANTIATE_TEST_SUITE_P(EveryActivity, FingersTest, ::testing::ValuesIn(everyActivityAndFinger()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.scene) + "_" + name(i.param.other);
                         });

}  // namespace
