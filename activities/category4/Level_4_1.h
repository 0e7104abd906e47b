// Letter bubbles: bubbles carrying the capital letters drop from above the
// screen into an open-topped box, bounce and pile up under gravity. The child
// pops them in alphabetical order: the right one bursts with its letter's
// voice and joins the alphabet spelled at the top, a wrong one wiggles with a
// buzz. After Z eleven free bubbles float up to be popped, praise follows and
// the completion popup comes in.
#pragma once

#include <string>
#include <vector>

#include "frame/ActivityFrame.h"

namespace eng {
class PhysicsWorld;
}

class Level_4_1 : public Activity<Level_4_1> {
public:
    static constexpr const char* kName = "Level_4_1";
    static constexpr int kLetters = 26;

    // A physics scene (gravity (0, -100) in design pixels) holding a new game.
    static eng::Scene* createScene();
    void init(eng::PhysicsWorld* world);

    void Start_Pause(float dt) override;
    void Bubble_Create(float dt);
    void Bubble_Stop(float dt);
    void Blast_Create(int design, eng::Sprite* picture);
    void Method_Step_1() override;
    void Method_Step_2(float dt) override;
    void Method_Step_3(float dt) override;
    void Bubble_Effect(float dt);
    void COMPLETE_NEXT(float dt);

    // What the game stands at, for the tests.
    int targetLetter() const { return target; }
    int bubblesMade() const { return nextBubble - 1; }
    // Bubble k while it is in the box (nullptr before it is made and once
    // it is popped).
    eng::Sprite* bubble(int k) const { return k >= 1 && k <= kLetters ? bubbles[size_t(k)] : nullptr; }
    const std::string& spelledSoFar() const { return spelled; }

protected:
    bool onTouchBegan(eng::Vec2 p) override;

private:
    void popTarget();
    // Every frame, once the bubbles have moved: the letters stay upright.
    void keepLettersUpright();

    eng::PhysicsWorld* world = nullptr;
    std::vector<std::string> letters;  // "A" .. "Z"
    std::string spelled;
    int letterTotal = kLetters;
    int nextBubble = 1;
    int nextDesign = 1;
    int target = 1;
    // Indexed by letter number 1 .. 26.
    std::vector<int> bubbleDesigns = std::vector<int>(kLetters + 1, 0);
    std::vector<eng::Sprite*> bubbles = std::vector<eng::Sprite*>(kLetters + 1, nullptr);
    std::vector<eng::Label*> bubbleLabels = std::vector<eng::Label*>(kLetters + 1, nullptr);
    std::vector<eng::Sprite*> bursts = std::vector<eng::Sprite*>(kLetters + 1, nullptr);
    eng::Label* spelledLabel = nullptr;
    std::vector<eng::Sprite*> walls;
    std::vector<eng::Button*> celebrationBubbles;
};
