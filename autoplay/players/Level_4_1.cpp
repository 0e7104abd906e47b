// Letter bubbles: the child reads the alphabet spelled so far at the top,
// finds the bubble with the next letter in the pile and taps it.
#include <string>
#include <vector>

#include "app/Layout.h"
#include "autoplay/Autoplay.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

struct Bubbles {
    static constexpr float kScreenW = 1136, kScreenH = 640;

    // The alphabet spelled so far: the label at the top centre of the layer.
    static std::string spelled(eng::Node* scene) {
        eng::Layer* layer = headless::sceneLayer(scene);
        if (!layer) return {};
        eng::Vec2 spot = Layout::current().at(512, 600);
        for (eng::Node* n : layer->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(n); l && l->getPosition() == spot) return l->getString();
        return {};
    }
    static std::string letterOf(eng::Node* bubble) {
        for (eng::Node* c : bubble->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(c)) return l->getString();
        return {};
    }
    // Bubbles in the box whose letter a finger can reach on the screen.
    static std::vector<eng::Node*> reachable(eng::Node* scene) {
        std::vector<eng::Node*> out;
        eng::Layer* layer = headless::sceneLayer(scene);
        if (!layer) return out;
        for (eng::Node* n : layer->getChildren()) {
            if (!headless::imageStartsWith(n, "L41_Item_")) continue;
            eng::Vec2 c = n->getPosition();
            if (c.x > 0 && c.x < kScreenW && c.y > 0 && c.y < kScreenH - 4) out.push_back(n);
        }
        return out;
    }
    static eng::Node* find(eng::Node* scene, const std::string& letter) {
        for (eng::Node* n : reachable(scene))
            if (letterOf(n) == letter) return n;
        return nullptr;
    }
    // Buttons over the box (the back button) hear a touch before the scene.
    static bool onButton(eng::Node* scene, eng::Vec2 p) {
        for (eng::Node* n : headless::allNodes(scene))
            if (auto* b = dynamic_cast<eng::Button*>(n); b && b->isTouchEnabled() && b->isShown() && b->hitTest(p))
                return true;
        return false;
    }
    // A spot on the bubble, clear of buttons, and clear of the other bubbles
    // when it can be.
    static std::optional<eng::Vec2> spotOn(eng::Node* scene, eng::Node* bubble) {
        std::optional<eng::Vec2> fallback;
        eng::Vec2 c = bubble->getPosition();
        const float offsets[] = {0, -35, 35};
        for (float dy : offsets)
            for (float dx : offsets) {
                eng::Vec2 p{c.x + dx, c.y + dy};
                if (p.y >= kScreenH || p.y <= 0 || onButton(scene, p)) continue;
                bool clear = true;
                for (eng::Node* o : reachable(scene))
                    if (o != bubble && o->getBoundingBox().containsPoint(p)) clear = false;
                if (clear) return p;
                if (!fallback) fallback = p;
            }
        return fallback;
    }
    static std::string nextLetter(eng::Node* scene) {
        std::string s = spelled(scene);
        if (s.size() >= 26) return {};
        return std::string(1, char('A' + s.size()));
    }
    static std::optional<Move> right(eng::Node* scene) {
        std::string letter = nextLetter(scene);
        if (letter.empty()) return std::nullopt;
        eng::Node* b = find(scene, letter);
        if (!b) return std::nullopt;  // still falling in from above the screen
        std::optional<eng::Vec2> p = spotOn(scene, b);
        if (!p) return std::nullopt;  // under the back button: wait for it to roll out
        return Move::tap(*p);
    }
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        std::string letter = nextLetter(scene);
        eng::Node* target = letter.empty() ? nullptr : find(scene, letter);
        std::vector<eng::Node*> others;
        for (eng::Node* n : reachable(scene))
            if (n != target && !(target && target->getBoundingBox().containsPoint(n->getPosition())))
                others.push_back(n);
        if (others.empty()) return std::nullopt;
        eng::Node* o = others[rng() % others.size()];
        std::optional<eng::Vec2> p = spotOn(scene, o);
        if (!p || (target && target->getBoundingBox().containsPoint(*p))) return std::nullopt;
        return Move::tap(*p);
    }
};

RegisterPlayer reg("Level_4_1", {Bubbles::right, Bubbles::wrong});

}  // namespace

}  // namespace autoplay
