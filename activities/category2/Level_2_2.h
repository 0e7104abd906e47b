// Counting to thirty: between 1 and 30 copies of one picture stand in rows,
// with an empty answer box under them and four number boxes at the bottom.
// The child may count the pictures by touching them one by one (each gets
// its number, and the number is spoken), and answers by dragging the box
// with the count onto the answer box. Twenty questions.
#pragma once

#include <array>
#include <vector>

#include "frame/ActivityFrame.h"

class Level_2_2 : public Activity<Level_2_2> {
public:
    static constexpr const char* kName = "Level_2_2";
    static constexpr int kQuestions = 20;
    static constexpr int kBoxes = 4;
    void init();

    void Start_Pause(float dt) override;
    // Fills objectPositions and objectScale for n pictures, row by row from
    // the top; every other entry is parked far off screen.
    void Posi_Method(int n);
    // After `delay` seconds, grows a picture to its size factor in 0.5 s.
    void SCALE_ITEM_ACT(float delay, eng::Node* sprite);

protected:
    std::string questionVoice() const override { return "L22_S1.mp3"; }
    eng::Vec2 praiseSpot() const override { return drag.targetDot()->getPosition(); }
    void shrinkQuestion() override;
    bool onTouchBegan(eng::Vec2 p) override;
    void onPiecePicked(int n) override;

private:
    static constexpr int maxCount = 30;
    void countPicture(eng::Vec2 p);

    int countedSoFar = 0;
    std::vector<int> numbers;  // 1 to 30, shuffled by every question
    int pick = 1;              // where this question's count lies in numbers; the right box's tag
    int N = 1;                 // the count asked
    std::array<eng::Sprite*, maxCount> objectSprites{};
    std::array<eng::Label*, maxCount> objectLabels{};
    std::array<eng::Vec2, maxCount> objectPositions{};
    float objectScale = 1;
    eng::Vec2 farSpot;
    eng::Vec2 targetPos;
    std::array<eng::Vec2, kBoxes> homePos{};
    // The answer box (the target, its tag is pick) and the number boxes
    // (pieces 1 to 4) of the current question.
};
