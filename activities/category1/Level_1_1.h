// Picture matching: a faded picture of one item of the chosen set waits at
// the top; the child drags the matching one of three pictures onto it.
#pragma once

#include <string>
#include <vector>

#include "frame/ActivityFrame.h"

class Level_1_1 : public Activity<Level_1_1> {
public:
    static constexpr const char* kName = "Level_1_1";
    void init();

    void Start_Pause(float dt) override;
    void Method_Step_1() override;

protected:
    std::string questionVoice() const override;
    eng::Vec2 praiseSpot() const override { return drag.targetDot()->getPosition(); }
    void shrinkQuestion() override;

private:
    std::string picture(int item) const;

    std::vector<std::string> names;
    int itemCount = 0;
    std::vector<int> itemPool;
    std::string answerName;
    int answer = 0;  // the item number of the current answer
    int t = 1;       // which piece (1 to 3) is the right one
    eng::Vec2 targetPos;
    eng::Vec2 homes[3];
    eng::Label* nameLabel = nullptr;
};
