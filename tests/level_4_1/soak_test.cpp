// The physics soak: a hundred games of letter bubbles with different seeds,
// run headless without drawing. Every frame each bubble made so far is either
// popped or inside the box (above the floor, between the walls, below the top
// of the upper walls, bound to a body that stands where its picture stands),
// no two bubbles sink into each other, and once the last bubble has fallen in
// the pile comes to rest within a few seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "activities/category4/Level_4_1.h"
#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "engine/button.h"
#include "engine/physics.h"
#include "platform/headless/inspect.h"
#include "platform/headless/runtime.h"

using eng::Vec2;

namespace {

const float kSx = 1136.f / 1024.f, kSy = 640.f / 768.f;
const float kFloorTop = 100 * kSy;
const float kBoxLeft = 0, kBoxRight = 1024 * kSx;
const float kWallTop = 768 * kSy + 768 * kSy;  // the upper walls end one picture above the screen
const float kRadius = 60;                      // half the bubble picture's height
const float kTolerance = 2;                    // px of contact slop
const int kMaxFrames = 90 * 60;                // no game may run longer than this
// Under the game's slow gravity a pile whose bottom row must slide until it
// is jammed wall to wall takes its time: about 8 s from the last landing in a
// typical game, never more than this.
const float kRestLimit = 25;
const float kTypicalRest = 10;

struct Stats {
    int games = 0;
    int escapes = 0;
    float worstSink = 0;    // deepest overlap of two bubbles that have been in the box for a second
    float worstSettle = 0;  // seconds from the last bubble's landing to a pile at rest
    float worstWall = 0;    // deepest a bubble has gone into a wall or the floor
    std::vector<float> settles;
};

class Soak {
public:
    Soak(uint64_t seed, Stats& stats) : rt(seed), rng(uint32_t(seed)), stats(stats) {}

    void play(uint64_t seed) {
        game::resetSharedState();
        MUSIC = int(seed % 3 != 0);
        STORE_L4 = 1 + int(seed % 2);
        CHANGE_41 = 1 + int((seed / 2) % 2);
        eng::Scene* s = game::createSceneByName("Level_4_1");
        ASSERT_NE(s, nullptr);
        rt.runScene(s);
        game = dynamic_cast<Level_4_1*>(headless::sceneLayer(rt.scene()));
        ASSERT_NE(game, nullptr);
        world = rt.scene()->getPhysicsWorld();
        ASSERT_NE(world, nullptr);

        int nextTap = 60 + int(rng() % 30);
        int lastMade = 0, landed = -1, restAt = -1;
        bool settling = false;
        for (int f = 0; f < kMaxFrames; ++f) {
            rt.frames(1);
            ++frame;
            check();
            if (::testing::Test::HasFatalFailure()) return;
            if (zPopped()) break;
            int made = game->bubblesMade();
            if (made != lastMade) {
                lastMade = made;
                bornAt[size_t(made)] = frame;
                if (made == Level_4_1::kLetters) settling = true;
            }
            if (settling) {
                // The last bubble lands when it stops falling freely.
                if (landed < 0 && game->bubble(26) && world->bodyOf(game->bubble(26))->velocity().y > -1.f &&
                    frame - bornAt[26] > 10)
                    landed = frame;
                // At rest: every bubble asleep (slower than a third of a
                // pixel a second for half a second).
                if (landed >= 0 && world->atRest()) {
                    restAt = frame;
                    stats.worstSettle = std::max(stats.worstSettle, float(restAt - landed) / 60.f);
                    stats.settles.push_back(float(restAt - landed) / 60.f);
                    settling = false;
                } else if (landed >= 0 && frame - landed > int(kRestLimit * 60)) {
                    ADD_FAILURE() << "seed " << seed << ": the pile is still moving " << kRestLimit
                                  << " s after the last bubble landed" << describeMotion();
                    settling = false;
                    restAt = frame;
                }
                continue;  // the child waits and watches the pile settle
            }
            if (frame >= nextTap) {
                tap();
                nextTap = frame + (restAt >= 0 ? 15 + int(rng() % 20) : 20 + int(rng() % 60));
            }
        }
        EXPECT_TRUE(zPopped()) << "seed " << seed << ": the game did not reach Z";
        EXPECT_EQ(world->dynamicCount(), 0u) << "seed " << seed;
        EXPECT_GE(restAt, 0) << "seed " << seed << ": all 26 bubbles were never made";
        ++stats.games;
    }

private:
    std::string describeMotion() const {
        std::string out;
        char buf[160];
        for (eng::PhysicsBody* b : world->bodies()) {
            if (b->isStatic() || !b->isAwake()) continue;
            std::snprintf(buf, sizeof buf, "\n  awake at (%.1f, %.1f) moving (%.2f, %.2f) px/s, turning %.2f deg/s",
                          b->position().x, b->position().y, b->velocity().x, b->velocity().y, b->angularVelocity());
            out += buf;
        }
        return out;
    }

    // The target stays at Z once Z has gone.
    bool zPopped() const { return game->targetLetter() == Level_4_1::kLetters && !game->bubble(Level_4_1::kLetters); }

    // Every bubble made so far is popped or inside the box.
    void check() {
        int made = game->bubblesMade();
        size_t inBox = 0;
        for (int k = 1; k <= made; ++k) {
            eng::Sprite* b = game->bubble(k);
            bool popped = k < game->targetLetter() || zPopped();
            if (popped) {
                ASSERT_EQ(b, nullptr) << "bubble " << k << " was popped but is still there";
                continue;
            }
            ASSERT_NE(b, nullptr) << "bubble " << k << " vanished before it was popped";
            ++inBox;
            eng::PhysicsBody* body = world->bodyOf(b);
            ASSERT_NE(body, nullptr) << "bubble " << k << " lost its body";
            Vec2 p = body->position();
            ASSERT_LT(std::fabs(p.x - b->getPositionX()) + std::fabs(p.y - b->getPositionY()), 0.01f)
                << "bubble " << k << " stands away from its body";
            float wall = std::max({kFloorTop + kRadius - p.y, kBoxLeft + kRadius - p.x, p.x - (kBoxRight - kRadius)});
            stats.worstWall = std::max(stats.worstWall, wall);
            bool inside = wall <= kTolerance && p.y < kWallTop;
            if (!inside) {
                ++stats.escapes;
                FAIL() << "bubble " << k << " escaped the box at (" << p.x << ", " << p.y << ") frame " << frame;
            }
            for (int j = k + 1; j <= made; ++j) {
                eng::Sprite* o = game->bubble(j);
                if (!o) continue;
                // A new bubble may appear over one made just before it, high
                // above the screen; they part before either comes into view.
                if (frame - bornAt[size_t(j)] < 60 || frame - bornAt[size_t(k)] < 60) continue;
                Vec2 q = o->getPosition();
                float sink = 2 * kRadius - std::hypot(p.x - q.x, p.y - q.y);
                stats.worstSink = std::max(stats.worstSink, sink);
                ASSERT_LT(sink, 2 * kTolerance) << "bubbles " << k << " and " << j << " sank into each other";
            }
        }
        ASSERT_EQ(world->dynamicCount(), inBox) << "a body without a bubble, or a bubble without a body";
    }

    // A child's tap: mostly the next letter, sometimes a wrong bubble,
    // sometimes empty space.
    void tap() {
        std::vector<eng::Sprite*> onScreen;
        for (int k = game->targetLetter(); k <= game->bubblesMade(); ++k)
            if (eng::Sprite* b = game->bubble(k); b && b->getPositionY() < 630) onScreen.push_back(b);
        eng::Sprite* target = game->bubble(game->targetLetter());
        uint32_t roll = rng() % 10;
        Vec2 p;
        if (roll < 7 && target && target->getPositionY() < 630) {
            p = target->getPosition();
        } else if (roll < 9 && !onScreen.empty()) {
            p = onScreen[rng() % onScreen.size()]->getPosition();
        } else {
            p = {float(rng() % 1136), float(rng() % 400)};
        }
        p.x += float(int(rng() % 41) - 20);
        p.y += float(int(rng() % 41) - 20);
        // Not on the back button: leaving is not what this soak is about.
        if (p.x < 160 && p.y > 420) return;
        rt.tap(p);
    }

    headless::Runtime rt;
    std::mt19937 rng;
    Stats& stats;
    Level_4_1* game = nullptr;
    eng::PhysicsWorld* world = nullptr;
    int frame = 0;
    std::vector<int> bornAt = std::vector<int>(Level_4_1::kLetters + 1, 0);
};

TEST(LetterBubblesSoak, HundredGamesKeepEveryBubbleInTheBoxAndComeToRest) {
    Stats stats;
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        Soak soak(seed, stats);
        soak.play(seed);
        if (::testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "seed " << seed;
            break;
        }
    }
    std::printf("games %d, escapes %d, deepest sink %.2f px, deepest into a wall %.2f px, worst settle %.2f s\n",
                stats.games, stats.escapes, stats.worstSink, stats.worstWall, stats.worstSettle);
    std::sort(stats.settles.begin(), stats.settles.end());
    if (!stats.settles.empty())
        std::printf("settle times: median %.2f s, 90th %.2f s\n", stats.settles[stats.settles.size() / 2],
                    stats.settles[stats.settles.size() * 9 / 10]);
    EXPECT_EQ(stats.games, 100);
    EXPECT_EQ(stats.escapes, 0);
    ASSERT_EQ(stats.settles.size(), 100u);
    EXPECT_LE(stats.worstSettle, kRestLimit);
    EXPECT_LE(stats.settles[50], kTypicalRest);
}

}  // namespace
