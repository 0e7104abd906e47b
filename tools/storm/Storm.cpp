#include "tools/storm/Storm.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "engine/button.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/node.h"
#include "platform/headless/inspect.h"

namespace storm {

namespace {

class Storm {
public:
    Storm(headless::Runtime& rt, uint64_t seed) : rt_(rt), rng_(seed) {}

    // One random event.
    void event() {
        int kind = pick(100);
        if (kind < 30)
            tap();
        else if (kind < 52)
            drag();
        else if (kind < 62)
            fingers(2 + pick(2));
        else if (kind < 65)
            rt_.key(eng::kKeyBack);
        else if (kind < 68)
            away();
        else
            wait();
    }

    // Lifts any finger still down and brings the game back to the front.
    void settle() {
        for (int id : down_) rt_.touchUp(point(), id);
        down_.clear();
        if (background_) rt_.foreground();
        background_ = false;
    }

private:
    int pick(int n) { return int(rng_() % uint64_t(n)); }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

    // Mostly on something the child can see, sometimes anywhere, a little
    // off the screen's edges too.
    eng::Vec2 point() {
        if (pick(10) < 6) {
            std::vector<eng::Node*> seen;
            for (eng::Node* n : headless::allNodes(rt_.scene()))
                if (headless::isSeen(n)) seen.push_back(n);
            if (!seen.empty()) {
                eng::Vec2 c = headless::centreOf(seen[size_t(pick(int(seen.size())))]);
                return {c.x + uniform(-20, 20), c.y + uniform(-20, 20)};
            }
        }
        return {uniform(-20, 1156), uniform(-20, 660)};
    }

    void tap() { rt_.tap(point()); }

    // A drag; in a quarter of them a palm rests on the screen the whole way
    // (down before the drag begins, moving now and then, lifted after it).
    // Only one of the two may ever move anything: the one that took
    // something when it went down (letter tracing, where any finger carries
    // the stroke on, aside).
    void drag() {
        if (pick(4) != 0) {
            rt_.drag(point(), point(), 1 + pick(20));
            return;
        }
        eng::Vec2 from = point(), to = point();
        int steps = 1 + pick(20);
        rt_.touchDown(point(), kPalm);
        down_.push_back(kPalm);
        rt_.frames(1 + pick(3));
        rt_.touchDown(from);
        std::string scene = rt_.sceneName();
        bool fingerMoved = false, palmMoved = false;
        for (int i = 1; i <= steps; ++i) {
            rt_.frames(1);
            fingerMoved |= moves([&] { rt_.touchMove(from + (to - from) * (float(i) / float(steps))); });
            if (pick(3) == 0) {
                eng::Vec2 p = point();
                palmMoved |= moves([&] { rt_.touchMove(p, kPalm); });
            }
        }
        if (fingerMoved && palmMoved && rt_.sceneName() == scene && scene != "Level_3_1" && broken_.empty())
            broken_ = eng::strFormat("a resting palm and a dragging finger both moved things in %s at %.2f s",
                                     scene.c_str(), rt_.now());
        rt_.touchUp(to);
        if (pick(2)) rt_.frames(1);
        rt_.touchUp(point(), kPalm);
        down_.erase(std::find(down_.begin(), down_.end(), kPalm));
    }

    // Whether the touch event moved anything on the screen: a node's place,
    // size, turn, tag, depth or visibility (no time passes meanwhile).
    bool moves(const std::function<void()>& event) {
        uint64_t before = look();
        event();
        return look() != before;
    }
    uint64_t look() const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](double v) {
            uint64_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        };
        for (eng::Node* n : headless::allNodes(rt_.scene())) {
            eng::Vec2 p = n->getPosition();
            for (double v :
                 {double(p.x), double(p.y), double(n->getScaleX()), double(n->getScaleY()), double(n->getRotation()),
                  double(n->getTag()), double(n->getLocalZOrder()), double(n->isVisible())})
                mix(v);
        }
        return h;
    }

public:
    // What the storm found broken ("" for nothing).
    const std::string& broken() const { return broken_; }

private:
    static constexpr int kPalm = 9;  // apart from the fingers of fingers()

    // Fingers going down one after another, moving, and lifting in any order.
    void fingers(int n) {
        std::vector<int> ids;
        for (int i = 0; i < n; ++i) {
            int id = 1 + i;
            rt_.touchDown(point(), id);
            down_.push_back(id);
            ids.push_back(id);
            if (pick(2)) rt_.frames(1 + pick(3));
        }
        for (int m = pick(8); m > 0; --m) {
            rt_.touchMove(point(), ids[size_t(pick(n))]);
            rt_.frames(1);
        }
        std::shuffle(ids.begin(), ids.end(), rng_);
        for (int id : ids) {
            rt_.touchUp(point(), id);
            down_.erase(std::find(down_.begin(), down_.end(), id));
            if (pick(2)) rt_.frames(1);
        }
    }

    void away() {
        if (background_)
            rt_.foreground();
        else
            rt_.background();
        background_ = !background_;
    }

    // Mostly a few frames, sometimes a second or two, now and then long
    // enough for a question to be praised and the next one to come.
    void wait() {
        int w = pick(100);
        if (w < 85)
            rt_.frames(1 + pick(6));
        else if (w < 98)
            rt_.advance(uniform(0.2f, 2.f));
        else
            rt_.advance(uniform(3.f, 8.f));
    }

    headless::Runtime& rt_;
    std::mt19937_64 rng_;
    std::vector<int> down_;
    bool background_ = false;
    std::string broken_;
};

bool sceneIs(headless::Runtime& rt, const std::string& name) {
    return rt.sceneName() == name && !eng::Director::get().isInTransition();
}

// The back key, pressed with a pause after each press, leads home. A scene
// whose own back key is off once its popup is in (name building) is left by
// the popup's home button, the one the child would tap.
bool backHome(headless::Runtime& rt) {
    for (int press = 0; press < 10 && !sceneIs(rt, "HelloWorld"); ++press) {
        std::string before = rt.sceneName();
        rt.key(eng::kKeyBack);
        rt.advance(2);
        if (rt.sceneName() != before) continue;
        // The popup's home button, wherever its replay button leads (name
        // building's is "next").
        for (eng::Node* n : headless::findByImage(rt.scene(), "Home_BTN.png")) {
            auto* home = dynamic_cast<eng::Button*>(n);
            if (!home || !home->isTouchEnabled() || !headless::isSeen(home)) continue;
            rt.tap(headless::centreOf(home));
            rt.advance(2);
            break;
        }
    }
    return sceneIs(rt, "HelloWorld");
}

}  // namespace

Result run(const std::string& scene, long events, uint64_t seed, const std::string& activity) {
    Result r;
    r.activity = activity;
    headless::Runtime rt(seed);
    rt.setRecordHook([&r](const headless::Record& rec) {
        if (rec.kind == "scene") ++r.sceneChanges;
    });
    game::resetSharedState();
    game::selectAsTheMenuWould(scene);
    game::nativeInit();
    std::string why;
    eng::Scene* s = game::createSceneByName(scene, &why);
    if (!s) {
        r.stuck = why;
        return r;
    }
    rt.runScene(s);

    // An activity's storm stays on it: left by its back button or key, the
    // child opens it again from its menu and the storm goes on there. That
    // stormed instance itself is then played to its end, and the back key
    // leads home from it. A shell scene's storm hands over to a fresh
    // activity afterwards.
    const autoplay::Player* player = autoplay::playerFor(activity);
    const bool stormsActivity = scene == activity && player;
    auto open = [&]() -> bool {
        game::selectAsTheMenuWould(activity);
        eng::Scene* next = player ? game::createSceneByName(activity, &why) : nullptr;
        if (!next) {
            r.stuck = player ? activity + ": " + why : "no player for " + activity;
            return false;
        }
        eng::Director::get().replaceScene(next, 0);
        rt.frames(2);
        return true;
    };
    auto playToTheEnd = [&] {
        autoplay::Result played = autoplay::play(rt, *player, 0, seed);
        r.playedToEnd = played.completed;
        if (!played.completed) r.stuck = activity + " does not play to its end: " + played.failure;
        return played.completed;
    };

    Storm storm(rt, seed);
    for (; r.events < events; ++r.events) {
        storm.event();
        if (stormsActivity && !sceneIs(rt, activity) && !eng::Director::get().isInTransition()) {
            storm.settle();
            if (!open()) return r;
        }
    }
    storm.settle();
    if (!storm.broken().empty()) {
        r.stuck = storm.broken();
        return r;
    }
    if (stormsActivity) {
        rt.advance(1);  // a scene change under way ends
        if (!sceneIs(rt, activity) && !open()) return r;
        if (!playToTheEnd()) return r;
    }

    r.reachedHome = backHome(rt);
    if (!r.reachedHome) {
        r.stuck = "the back key does not lead home from " + rt.sceneName();
        return r;
    }
    if (!stormsActivity && open()) playToTheEnd();
    return r;
}

}  // namespace storm
