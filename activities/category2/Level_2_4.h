// Addition and subtraction: a sum A + B (or a difference A - B) stands in a
// row of numbered boxes with an empty answer box, and is read aloud. Three
// numbered boxes below offer results; the child drags the right one onto
// the answer box. Item 4 of the numbers menu adds, item 5 subtracts. Twenty
// sums finish the activity.
#pragma once

#include <array>
#include <vector>

#include "frame/ActivityFrame.h"

class Level_2_4 : public Activity<Level_2_4> {
public:
    static constexpr const char* kName = "Level_2_4";
    static constexpr int kQuestions = 20;
    void init();

    void Start_Pause(float dt) override;
    // The two numbers of a question whose result is c, for the variant.
    void Value_Set(int c);
    int operandA = 0, operandB = 0;
    // The three results offered for c, in box order.
    static std::vector<int> choicesFor(int c, int pattern);

    // The spoken question: the first number, the operator, the second
    // number, "equals"; the sound button rests until it is over. (The
    // frame's one-voice Sound_Method is not used here.)
    void Sound_Method(float dt);
    void Sound_M1(float dt);
    void Sound_M2(float dt);
    void Sound_M3(float dt);

    void Method_Step_1() override;

protected:
    void onSecondButton() override;
    eng::Vec2 praiseSpot() const override { return targetDot->getPosition(); }
    void shrinkQuestion() override;
    bool onTouchBegan(eng::Vec2 p) override;

private:
    bool adding() const;
    // The next part of the spoken question, cutting off the part before it.
    void sayNext(const std::string& file);
    eng::Sprite* numberBox(int number, eng::Vec2 pos, int z, int tag = eng::kNoTag);

    int maxResult = 30;
    std::vector<int> results;  // 2 .. maxResult, reshuffled every question
    int pick = 1;
    std::vector<int> choices;
    eng::Vec2 targetPos;
    std::array<eng::Vec2, 3> homePos{};
    eng::Label* rightLabel = nullptr;
    eng::Sprite *boxA = nullptr, *boxB = nullptr, *answerBox = nullptr, *targetDot = nullptr;
    eng::Label *operatorLabel = nullptr, *equalsLabel = nullptr;
    // The candidate boxes and their drag markers; box i is piece i + 1.
};
