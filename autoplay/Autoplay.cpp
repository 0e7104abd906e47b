/*
 * Keeps one player per scene name and runs the loop that plays a scene with it. Each turn of the
 * loop looks at the running scene, asks the player for a move, carries it out as touches on the
 * Driver and lets frames pass. It ends when the activity is complete, the driver stops, the time
 * limit is reached or 30 s go by without progress.
 */
#include "autoplay/Autoplay.h"

#include <cmath>
#include <map>

#include "engine/button.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "platform/headless/gesture.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {
// Built on first use, because RegisterPlayer objects in other files may run before this file's own
// statics.
std::map<std::string, Player>& players() {
    static std::map<std::string, Player> p;
    return p;
}
}  // namespace

void registerPlayer(const std::string& scene, Player p) { players()[scene] = std::move(p); }

const Player* playerFor(const std::string& scene) {
    auto it = players().find(scene);
    return it == players().end() ? nullptr : &it->second;
}

std::vector<std::string> playerNames() {
    std::vector<std::string> v;
    for (auto& [k, p] : players()) v.push_back(k);
    return v;
}

eng::Node* Driver::scene() const { return eng::Director::get().getRunningScene(); }
std::string Driver::sceneName() const { return eng::Director::get().runningSceneName(); }
// Whole frames at 60 a second: 0.25 s is 15 frames, and 0.005 s rounds to none.
void Driver::advance(double seconds) { frames(int(std::lround(seconds * 60.0))); }
void Driver::touchDown(eng::Vec2 p) { eng::Director::get().touchBegan(0, p); }
void Driver::touchMove(eng::Vec2 p) { eng::Director::get().touchMoved(0, p); }
void Driver::touchUp(eng::Vec2 p) { eng::Director::get().touchEnded(0, p); }

void Driver::tap(eng::Vec2 p) { headless::gesture::tap(*this, p); }
void Driver::drag(eng::Vec2 from, eng::Vec2 to, int steps) { headless::gesture::drag(*this, from, to, steps); }

namespace {
// A path wins over from and to. A frame runs before each further point, but none between the last
// move and the lift.
void perform(Driver& d, const Move& m) {
    if (!m.path.empty()) {
        d.touchDown(m.path.front());
        for (size_t i = 1; i < m.path.size(); ++i) {
            d.frames(1);
            d.touchMove(m.path[i]);
        }
        d.touchUp(m.path.back());
    } else if (m.steps == 0) {
        d.tap(m.from);
    } else {
        d.drag(m.from, m.to, m.steps);
    }
}
}  // namespace

Result play(headless::Runtime& rt, const Player& p, double mistakes, uint64_t seed, double timeLimit) {
    HeadlessDriver d(rt);
    return play(d, p, mistakes, seed, timeLimit);
}

Result play(Driver& rt, const Player& p, double mistakes, uint64_t seed, double timeLimit) {
    Result r;
    // Only the low 32 bits of the seed count: 0 and 2^32 both start the generator at 17.
    std::mt19937 rng(uint32_t(seed * 2654435761u + 17u));
    std::uniform_real_distribution<double> coin(0, 1);
    double start = rt.now();
    double lastProgress = rt.now();
    size_t lastRecords = rt.happenings();
    bool mistakeMade = false;  // one wrong try at most before each right move
    while (rt.now() - start < timeLimit && !rt.stopped()) {
        eng::Node* scene = rt.scene();
        if (p.done ? p.done(scene) : headless::popupShown(scene)) {
            r.completed = true;
            break;
        }
        std::optional<Move> right = headless::inputOpen(scene) && p.right ? p.right(scene) : std::nullopt;
        if (right) {
            // One toss for each right move, and none when mistakes is 0. If the player has no
            // wrong move to offer, the right one goes ahead.
            if (!mistakeMade && mistakes > 0 && p.wrong && coin(rng) < mistakes) {
                if (auto w = p.wrong(scene, rng)) {
                    perform(rt, *w);
                    ++r.wrongMoves;
                    mistakeMade = true;
                    rt.advance(0.5);
                    // The right move was read before the wrong one was made, so the screen is read
                    // again.
                    continue;
                }
            }
            perform(rt, *right);
            ++r.rightMoves;
            rt.rightMoveMade();
            mistakeMade = false;
            lastProgress = rt.now();
        }
        rt.advance(0.25);
        // A scene closed to input is not stuck while things still happen: a new happening restarts
        // the 30 s, as a right move does.
        if (rt.happenings() != lastRecords) {
            lastRecords = rt.happenings();
            lastProgress = rt.now();
        }
        if (rt.now() - lastProgress > 30) {
            r.failure = "no progress for 30 s of play (scene " + rt.sceneName() + ")";
            break;
        }
    }
    if (rt.stopped() && !r.completed) r.failure = "the run was ended before the activity was complete";
    if (!r.completed && r.failure.empty()) r.failure = "not completed within the time limit";
    r.seconds = rt.now() - start;
    return r;
}

}  // namespace autoplay
