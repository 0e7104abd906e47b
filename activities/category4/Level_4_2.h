// Connect the dots: five numbered dots with five numbers in a row (starting
// anywhere from 1 to 15) are scattered over the screen, one in each of five
// columns. From the lowest number on, the child draws a line from each dot
// to the dot of the next number. A right line stays, sparkles and says the
// number reached; a wrong one vanishes, with a buzz and a shake when it ends
// on another dot. When all five are joined a wave of bubbles rises for the
// child to pop, and the next question follows. Twenty questions.
#pragma once

#include <array>
#include <vector>

#include "engine/draw_node.h"
#include "frame/ActivityFrame.h"

class Level_4_2 : public Activity<Level_4_2> {
public:
    static constexpr const char* kName = "Level_4_2";
    static constexpr int kQuestions = 20;
    static constexpr int kNumbers = 20;  // dots exist for 1 .. 20
    static constexpr int kDots = 5;      // on screen in a question
    static constexpr int kBubbles = 21;
    void init();

    void Start_Pause(float dt) override;
    // Reaching the dot of number k: sparkle and its number, and the test
    // whether all five are joined (`start` counts the last dot, which no
    // line leaves).
    using ActivityFrame::Method_Step_1;
    void Method_Step_1(int start, int k);
    void Method_Step_2(float dt) override;
    void Method_Step_3(float dt) override;
    void Bubble_Effect(float dt);

    // What the question stands at, for the tests.
    int lowest() const { return firstNumber; }
    int current() const { return currentNumber; }
    bool isDrawing() const { return drawing; }
    // Number k, 1 .. 20.
    eng::Sprite* dot(int k) const { return dots[size_t(k - 1)]; }
    eng::Sprite* tracer(int k) const { return tracers[size_t(k - 1)]; }
    eng::DrawNode* line(int k) const { return lines[size_t(k - 1)]; }
    const std::vector<eng::Button*>& bubbles() const { return celebrationBubbles; }

protected:
    void shrinkQuestion() override;
    bool onTouchBegan(eng::Vec2 p) override;
    void onTouchMoved(eng::Vec2 p) override;
    void onTouchEnded(eng::Vec2 p) override;

private:
    // Where number k's dot stands in the reference frame.
    eng::Vec2 dotSpot(int k) const { return dotPos[size_t(k)]; }

    bool drawing = false;
    int currentNumber = 1;
    int firstNumber = 1;
    eng::Vec2 farPlace;                            // reference frame: numbers not in the question
    eng::Vec2 parked;                              // scene points: tracers out of play
    std::array<eng::Vec2, kNumbers + 1> dotPos{};  // by number, 1 .. 20
    std::array<eng::Vec2, kDots + 1> spots{};      // by column, 1 .. 5
    std::vector<int> spotOrder;
    std::array<eng::DrawNode*, kNumbers> lines{};
    std::array<eng::Sprite*, kNumbers> dots{}, tracers{};
    std::array<eng::Label*, kNumbers> dotLabels{};
    std::vector<eng::Button*> celebrationBubbles;
};
