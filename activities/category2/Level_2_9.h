// More or less: two framed groups of pictures stand side by side, each with
// a different count from 1 to 12, and the question asks which group has more
// (or less). The child taps a frame: it shows "RIGHT" or "WRONG", the right
// group sparkles either way, and a new question follows. Only right answers
// count on; the thirtieth question ends the activity, right or wrong.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "frame/ActivityFrame.h"

class Level_2_9 : public Activity<Level_2_9> {
public:
    static constexpr const char* kName = "Level_2_9";
    static constexpr int kQuestions = 30;
    static constexpr int kMaxItems = 12;
    void init();

    void Start_Pause(float dt) override;
    // Fills itemSpot and itemScale for a group of n pictures.
    void Posi_Method(int n);
    // Grows a group's picture to the group's scale in 0.5 s after `delay`.
    void SCALE_ACT(float delay, eng::Node* sprite);
    void Ans_Method(eng::Sprite* frame);
    using ActivityFrame::Method_Step_1;
    // The sparkle always marks the right group, also after a wrong tap.
    void Method_Step_1(eng::Sprite* frame);
    void Method_Step_2(float dt) override;
    void Method_Step_3(float dt) override;

protected:
    std::string questionVoice() const override;
    eng::Vec2 praiseSpot() const override { return praiseFrame->getPosition(); }
    void shrinkQuestion() override;
    bool onTouchBegan(eng::Vec2 p) override;

private:
    eng::Sprite* rightAnswerFrame() const;
    eng::Sprite* wrongAnswerFrame() const { return rightAnswerFrame() == leftFrame ? rightFrame : leftFrame; }

    bool answerRight = false;
    std::vector<int> countPool;
    int askMore = 1;
    int itemKind = 1;
    float itemScale = 1;
    std::array<eng::Vec2, kMaxItems> itemSpot{};
    std::array<eng::Sprite*, kMaxItems> leftItems{}, rightItems{};
    int leftCount = 0, rightCount = 0;
    eng::Sprite* leftFrame = nullptr;
    eng::Sprite* rightFrame = nullptr;
    eng::Sprite* praiseFrame = nullptr;
    eng::Label* questionLabel = nullptr;
    eng::Label* answerLabel = nullptr;
};
