// Counting to thirty: the child counts the pictures on the screen and drags
// the number box that shows the count onto the answer box.
#include <string>
#include <vector>

#include "autoplay/Autoplay.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

struct CountingToThirty {
    // The pictures to count: grown in and in sight.
    static int pictures(eng::Node* scene) {
        int n = 0;
        for (eng::Node* p :
             headless::findAll(scene, [](eng::Node* x) { return headless::imageStartsWith(x, "L26_Item_"); })) {
            if (!headless::isSeen(p)) continue;
            if (p->getTag() == 1 && p->isRunningAnyAction()) return -1;  // still growing in
            ++n;
        }
        return n;
    }
    static eng::Node* answerBox(eng::Node* scene) {
        return headless::newest(scene, [](eng::Node* n) { return headless::imageStartsWith(n, "L26_Box.png"); });
    }
    // The number boxes of this question, fully grown, and the numbers on them.
    static std::vector<eng::Node*> boxes(eng::Node* scene) {
        auto v = headless::findAll(scene, [](eng::Node* n) {
            return headless::imageStartsWith(n, "L26_Box_") && headless::isSeen(n) && !n->isRunningAnyAction();
        });
        return v.size() == 4 ? v : std::vector<eng::Node*>{};
    }
    static int number(eng::Node* box) {
        for (eng::Node* c : box->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(c)) return std::stoi(l->getString());
        return 0;
    }
    static std::optional<Move> right(eng::Node* scene) {
        eng::Node* target = answerBox(scene);
        int n = pictures(scene);
        if (!target || n <= 0 || !headless::isSeen(target)) return std::nullopt;
        for (eng::Node* b : boxes(scene))
            if (number(b) == n) return Move::drag(headless::centreOf(b), target->getPosition());
        return std::nullopt;
    }
    // A box with another number onto the answer box, or the right one
    // dropped beside it.
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        eng::Node* target = answerBox(scene);
        int n = pictures(scene);
        if (!target || n <= 0) return std::nullopt;
        std::vector<eng::Node*> others;
        eng::Node* rightBox = nullptr;
        for (eng::Node* b : boxes(scene)) {
            if (number(b) == n)
                rightBox = b;
            else
                others.push_back(b);
        }
        if (rightBox && rng() % 4 == 0)
            return Move::drag(headless::centreOf(rightBox), target->getPosition() + eng::Vec2{250, 0});
        if (others.empty()) return std::nullopt;
        return Move::drag(headless::centreOf(others[rng() % others.size()]), target->getPosition());
    }
};

RegisterPlayer reg("Level_2_2", {CountingToThirty::right, CountingToThirty::wrong});

}  // namespace

}  // namespace autoplay
