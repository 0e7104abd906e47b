// Counting to ten: the child counts the pictures on the screen and taps the
// numbered box that says how many there are.
#include <string>
#include <vector>

#include "autoplay/Autoplay.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

struct CountingToTen {
    // The pictures in sight (those not asked for wait far off screen).
    static int pictures(eng::Node* scene) {
        auto v = headless::findAll(scene, [](eng::Node* n) {
            eng::Vec2 c = headless::centreOf(n);
            return headless::imageStartsWith(n, "L26_Item_") && headless::isSeen(n) && c.x >= 0 && c.x <= 1136 &&
                   c.y >= 0 && c.y <= 640;
        });
        return int(v.size());
    }
    // The ten boxes of this question, grown in.
    static std::vector<eng::Node*> boxes(eng::Node* scene) {
        auto v = headless::findAll(scene, [](eng::Node* n) {
            return headless::imageStartsWith(n, "L26_Box_") && headless::isSeen(n) && n->getScaleX() > 0.5f;
        });
        return v.size() == 10 ? v : std::vector<eng::Node*>{};
    }
    static int number(eng::Node* box) {
        for (eng::Node* c : box->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(c)) return std::stoi(l->getString());
        return 0;
    }
    static std::optional<Move> right(eng::Node* scene) {
        int n = pictures(scene);
        if (n <= 0) return std::nullopt;
        for (eng::Node* b : boxes(scene))
            if (number(b) == n) return Move::tap(headless::centreOf(b));
        return std::nullopt;
    }
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        int n = pictures(scene);
        if (n <= 0) return std::nullopt;
        std::vector<eng::Node*> others;
        for (eng::Node* b : boxes(scene))
            if (number(b) != n) others.push_back(b);
        if (others.empty()) return std::nullopt;
        return Move::tap(headless::centreOf(others[rng() % others.size()]));
    }
};

RegisterPlayer reg("Level_2_6", {CountingToTen::right, CountingToTen::wrong});

}  // namespace

}  // namespace autoplay
