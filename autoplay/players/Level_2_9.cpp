// More or less: the child reads the question ("More" or "Less"), counts the
// pictures in each frame and taps the frame whose group answers it.
#include <string>
#include <vector>

#include "autoplay/Autoplay.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

struct MoreOrLess {
    // The two frames, left first.
    static std::vector<eng::Node*> frames(eng::Node* scene) {
        std::vector<eng::Node*> v = headless::findByImage(scene, "L29_Frame.png");
        if (v.size() == 2 && v[0]->getPositionX() > v[1]->getPositionX()) std::swap(v[0], v[1]);
        return v;
    }
    // Pictures the child can see in a frame (the spare ones wait far outside it).
    static int count(eng::Node* frame) {
        int n = 0;
        for (eng::Node* c : frame->getChildren())
            if (headless::imageStartsWith(c, "L26_Item_") && headless::isSeen(c) && c->getPositionX() < 10000) ++n;
        return n;
    }
    // 1 for "More", 0 for "Less", -1 when no question is shown.
    static int asksMore(eng::Node* scene) {
        if (!headless::findByText(scene, "Which Group has More ?").empty()) return 1;
        if (!headless::findByText(scene, "Which Group has Less ?").empty()) return 0;
        return -1;
    }
    // The frame the question asks for (right) or the other one.
    static eng::Node* pick(eng::Node* scene, bool right) {
        auto f = frames(scene);
        int more = asksMore(scene);
        if (f.size() != 2 || more < 0) return nullptr;
        for (eng::Node* fr : f)
            if (fr->isRunningAnyAction()) return nullptr;
        int l = count(f[0]), r = count(f[1]);
        if (l == 0 || r == 0 || l == r) return nullptr;
        bool leftAnswers = (l > r) == bool(more);
        return (leftAnswers == right) ? f[0] : f[1];
    }
    static std::optional<Move> right(eng::Node* scene) {
        eng::Node* f = pick(scene, true);
        if (!f) return std::nullopt;
        return Move::tap(headless::centreOf(f));
    }
    // The other frame, or now and then a tap beside both frames, which is
    // ignored.
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        eng::Node* f = pick(scene, false);
        if (!f) return std::nullopt;
        if (rng() % 4 == 0) return Move::tap({568, 600});
        return Move::tap(headless::centreOf(f));
    }
};

RegisterPlayer reg("Level_2_9", {MoreOrLess::right, MoreOrLess::wrong});

}  // namespace

}  // namespace autoplay
