// Four pairs joined by lines: four pictures stand in a column on the left
// (the starts) and their four partners in a column on the right (the ends),
// each column in its own random order of the four rows. The child draws a
// line from each start to its end: a finger on a start that is still to be
// joined bounces it with a tap, the line follows the finger, and when the
// finger lifts on the start's own end the line stays, sparkles rise on the
// end and the scene says what was joined. A line that ends anywhere else
// vanishes, and the end under the finger, if any, shakes with a buzz. Four
// joins finish the question. One line at a time: while a finger draws one,
// no other finger is heard (the frame follows one finger at a time).
//
// A scene derives from Activity<Itself, FourPairs>, makes its pictures in
// its init(), and in each question's Start_Pause shuffles its own content,
// calls placeRows(), dresses its pictures and calls showPairs().
#pragma once

#include <array>
#include <vector>

#include "engine/draw_node.h"
#include "frame/ActivityFrame.h"

class FourPairs : public ActivityFrame {
public:
    static constexpr int kPairs = 4;

protected:
    // The row heights of the four pairs in the reference frame, and a spot
    // far off the screen where what is not in use waits.
    void setUpRows();
    // Start i goes to a random row of the left column, end i to a random row
    // of the right one (a start may stand in the row of its own end).
    void placeRows();
    // Puts every pair at its rows, waiting to be joined (start i and end i
    // carry the tag i + 1), with no line, and grows them in; the question
    // opens 1 s later.
    void showPairs();
    // Pair k was joined: what the child hears.
    virtual void onJoined(size_t k) = 0;

    void shrinkQuestion() override;
    bool onTouchBegan(eng::Vec2 p) override;
    void onTouchMoved(eng::Vec2 p) override;
    void onTouchEnded(eng::Vec2 p) override;

    // `held` (frame) is 1 + the start whose line is being drawn, 0 for none.
    int matched = 0;  // pairs joined in this question
    std::vector<int> rows;
    eng::Vec2 farSpot;
    std::array<eng::Vec2, kPairs> startSpot{}, endSpot{};
    // Start i and end i belong together. Both carry the tag i + 1 until they
    // are joined, then 0. Each start has a hidden tracer that travels under
    // the finger; each end a hidden hit area the tracer must reach.
    std::array<eng::Sprite*, kPairs> starts{}, tracers{}, ends{}, endHits{};
    std::array<eng::DrawNode*, kPairs> lines{};
};
