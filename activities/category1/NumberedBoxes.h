// Numbered boxes: a run of numbered boxes stands at the top, a tray of
// numbered pictures lies below. Two boxes of the run come already filled;
// the child drags the other pictures of the run into the boxes with their
// numbers, while the pictures whose numbers are not on the board stay in the
// tray as distractors. A full run is praised; the popup comes after the last.
//
// The activities of this kind differ only in their values (how many
// pictures, their names, the tray and the runs): each states them in a
// BoxesSetup and derives from Activity<Itself, NumberedBoxes>.
#pragma once

#include <string>
#include <vector>

#include "frame/ActivityFrame.h"

// One kind of run: how many boxes, how far its first number may move up from
// 1 (the first number is 1 + random 0 to lastOffset), and where its first box
// stands (reference frame).
struct BoxRun {
    int boxes;
    int lastOffset;
    eng::Vec2 origin;
};

struct BoxesSetup {
    int pictureCount;                  // pictures and boxes, numbered 1 to pictureCount
    const char* pictureFormat;         // picture n is this formatted with n - 1
    std::vector<eng::Vec2> trayCells;  // cell c (1 to pictureCount) at trayCells[c - 1]
    BoxRun firstRun;                   // the first question: every box, from 1
    std::vector<BoxRun> laterRuns;     // later questions: one of these, uniformly
};

class NumberedBoxes : public ActivityFrame {
public:
    // The held piece when none is held, and the tag of a used-up picture.
    static constexpr int kNone = 100;
    static constexpr int kUsedUp = 100;
    static constexpr int kTotal = 15;

    void Start_Pause(float dt) override;
    // After each correct drop of picture n: its voice, sparkles on its box,
    // and, once every box of the run is filled, the praise of the question.
    // `count` is the count's starting value.
    using ActivityFrame::Method_Step_1;
    void Method_Step_1(int count, int n);

protected:
    void build(const BoxesSetup& setup);

    void shrinkQuestion() override;
    bool onTouchBegan(eng::Vec2 p) override;
    void onTouchMoved(eng::Vec2 p) override;
    void onTouchEnded(eng::Vec2 p) override;

private:
    std::string picture(int n) const;
    std::string pictureVoice(int n) const;
    // Chooses the run of the question and its board origin.
    void chooseRun();
    // Places the boxes of the run in number order: rows of three (of two
    // for a run of four), 200 apart, each row 90 below the last.
    void layOutBoard();

    BoxesSetup setup;
    int pictureCount = 0;
    std::vector<int> trayOrder;                  // picture n lies in cell trayOrder[n - 1]
    std::vector<eng::Vec2> trayCells;            // scene space, cell c at [c - 1]
    std::vector<eng::Vec2> boxPositions;         // scene space, box n at [n - 1]
    int runFirst = 1, runBoxes = 0, runEnd = 1;  // the run: runFirst .. runEnd - 1
    eng::Vec2 boardOrigin;                       // reference frame
    std::vector<int> runList;
    std::vector<eng::Sprite*> boxes, boxDots, pictures, pictureDots;
    std::vector<eng::Label*> boxLabels;
};
