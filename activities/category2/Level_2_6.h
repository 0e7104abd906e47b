// Counting to ten: one to ten copies of a picture stand in the upper half
// of the screen, and ten boxes numbered 1 to 10 in two rows at the bottom.
// The child may count the pictures by tapping them (each tap says the next
// number and writes it on the picture) and answers by tapping the box with
// the count. A wrong box buzzes and shakes. Question k shows picture k;
// thirty questions.
#pragma once

#include <array>

#include "frame/ActivityFrame.h"

class Level_2_6 : public Activity<Level_2_6> {
public:
    static constexpr const char* kName = "Level_2_6";
    static constexpr int kQuestions = 30;
    static constexpr int kSlots = 10;  // pictures at most, and boxes
    void init();

    void Start_Pause(float dt) override;
    // Fills itemSpot for n pictures, 150 apart: one row of n up to five,
    // else a row of five over a row of the rest, rowGap lower. A row of odd
    // length is centred on oddX; in a row of even length the picture just
    // left of the middle stands at evenX. Every other entry is parked.
    void Posi_Method(int n, float oddX, float evenX, float topY, float rowGap);

protected:
    std::string questionVoice() const override { return "L22_S1.mp3"; }
    eng::Vec2 praiseSpot() const override { return boxes[size_t(itemCount - 1)]->getPosition(); }
    void shrinkQuestion() override;
    bool onTouchBegan(eng::Vec2 p) override;

private:
    bool countPicture(int i, eng::Vec2 p);
    bool answerBox(int i, eng::Vec2 p);

    int itemCount = 1;  // pictures in this question, the right answer
    int tapCount = 0;   // pictures counted by tapping
    eng::Vec2 farSpot;
    std::array<eng::Vec2, kSlots> boxSpot{}, itemSpot{};
    // Picture i waits to be counted while its tag is 1, and is counted at 2.
    std::array<eng::Sprite*, kSlots> items{};
    std::array<eng::Label*, kSlots> itemLabels{};
    // Box i carries the number i + 1 as its tag.
    std::array<eng::Sprite*, kSlots> boxes{};
    std::array<eng::Label*, kSlots> boxLabels{};
};
