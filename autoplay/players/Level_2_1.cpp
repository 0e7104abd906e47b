// Number keyboard: free play with no end of its own. The player presses the
// keys in order, 1 to 30, reading from the computer's screen which number
// came last; it is done when every key has been pressed once, that is when
// the screen shows 30 and its name.
#include <string>
#include <vector>

#include "autoplay/Autoplay.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

struct NumberKeyboard {
    static eng::Node* computer(eng::Node* scene) { return headless::firstByImage(scene, "Computer.png"); }
    // The large numeral on the screen: the first label on the computer
    // below the keys' digits.
    static eng::Label* numeral(eng::Node* scene) {
        eng::Node* c = computer(scene);
        if (!c) return nullptr;
        for (eng::Node* n : c->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(n); l && l->getLocalZOrder() == 0) return l;
        return nullptr;
    }
    static int shown(eng::Node* scene) {
        eng::Label* l = numeral(scene);
        return l ? std::stoi(l->getString()) : -1;
    }
    // Key n: the computer's buttons come in the order of their numbers.
    static eng::Node* key(eng::Node* scene, int n) {
        eng::Node* c = computer(scene);
        if (!c) return nullptr;
        int k = 0;
        for (eng::Node* x : c->getChildren())
            if (dynamic_cast<eng::Button*>(x) && ++k == n) return x;
        return nullptr;
    }
    static std::optional<Move> right(eng::Node* scene) {
        int next = shown(scene) + 1;
        eng::Node* k = next >= 1 ? key(scene, next) : nullptr;
        if (!k) return std::nullopt;
        return Move::tap(headless::centreOf(k));
    }
    static bool done(eng::Node* scene) { return shown(scene) == 30 && !headless::findByText(scene, "THIRTY").empty(); }
};

// Free play has no wrong key.
RegisterPlayer reg("Level_2_1", {NumberKeyboard::right, nullptr, NumberKeyboard::done});

}  // namespace

}  // namespace autoplay
