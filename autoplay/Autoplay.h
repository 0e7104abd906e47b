// The autoplayer: plays an activity the way a child would, by looking at the
// screen for the right move (and, when asked, making a share of wrong moves
// first), until the completion popup comes in. It plays on a Driver: the
// headless runtime, or the desktop window (`pebblewick --autoplay`).
#pragma once

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/math.h"
#include "platform/headless/runtime.h"

namespace eng {
class Node;
class Layer;
}  // namespace eng

namespace autoplay {

// What the autoplayer plays on: a runtime whose frames it runs and whose
// screen it touches, in the 1136 x 640 design space.
class Driver {
public:
    virtual ~Driver() = default;
    eng::Node* scene() const;
    std::string sceneName() const;
    // Seconds of play so far.
    virtual double now() const = 0;
    virtual void frames(int n) = 0;
    void advance(double seconds);
    virtual void touchDown(eng::Vec2 p);
    virtual void touchMove(eng::Vec2 p);
    virtual void touchUp(eng::Vec2 p);
    void tap(eng::Vec2 p);
    // Down at `from`, one move a frame for `steps` frames, up at `to`.
    void drag(eng::Vec2 from, eng::Vec2 to, int steps);
    // A count that grows whenever something is heard, asked of the host or
    // a scene changes: the sign that the game is getting on.
    virtual size_t happenings() const = 0;
    // True when the run has to end (the window was closed).
    virtual bool stopped() const { return false; }
    // Told of every right move (a benchmark marks questions with it).
    virtual void rightMoveMade() {}
};

// The headless runtime as a driver.
class HeadlessDriver : public Driver {
public:
    explicit HeadlessDriver(headless::Runtime& rt) : rt_(rt) {}
    double now() const override { return rt_.now(); }
    void frames(int n) override { rt_.frames(n); }
    size_t happenings() const override { return rt_.records().size(); }

private:
    headless::Runtime& rt_;
};

// One gesture: a drag (from, to, in steps of one frame), or a tap when
// from == to and steps == 0, or, when `path` is not empty, a finger put down
// on its first point that moves through each following one (one frame
// apart) and lifts at the last.
struct Move {
    eng::Vec2 from, to;
    int steps = 12;
    std::vector<eng::Vec2> path{};
    static Move tap(eng::Vec2 p) { return {p, p, 0}; }
    static Move drag(eng::Vec2 a, eng::Vec2 b, int steps = 12) { return {a, b, steps}; }
    static Move trace(std::vector<eng::Vec2> points) {
        Move m;
        m.path = std::move(points);
        return m;
    }
};

// What a player of one activity knows: how to read the screen.
struct Player {
    // The right move now, or nothing when the scene is not waiting for one.
    std::function<std::optional<Move>(eng::Node* scene)> right;
    // A wrong move now (nothing when no wrong move is possible).
    std::function<std::optional<Move>(eng::Node* scene, std::mt19937& rng)> wrong;
    // Whether the activity is complete (unset: the completion popup is in).
    std::function<bool(eng::Node* scene)> done{};
};

void registerPlayer(const std::string& scene, Player p);
// Each activity's player lives in autoplay/players/<Scene>.cpp and
// makes itself known with one line at namespace scope:
//     static autoplay::RegisterPlayer reg("Level_1_1", {right, wrong});
struct RegisterPlayer {
    RegisterPlayer(const char* scene, Player p) { registerPlayer(scene, std::move(p)); }
};
const Player* playerFor(const std::string& scene);
std::vector<std::string> playerNames();

struct Result {
    bool completed = false;
    int rightMoves = 0;
    int wrongMoves = 0;
    double seconds = 0;
    std::string failure;  // why the game stopped making progress
};

// Plays the running scene to its completion popup.
Result play(Driver& d, const Player& p, double mistakes, uint64_t seed, double timeLimit = 3600);
Result play(headless::Runtime& rt, const Player& p, double mistakes, uint64_t seed, double timeLimit = 3600);

// Reading the screen: platform/headless/inspect.h.

}  // namespace autoplay
