// Play scripts for the headless runtime, one command a line:
//   wait SECONDS | down [#N] P | move [#N] P | up [#N] P | tap P
//   drag P1 P2 STEPS | key CODE | background | foreground   (# starts a comment)
// A point P is "X Y" in the 1024 x 768 reference frame, or "design X Y" in
// the 1136 x 640 design space. #N is the finger (1 to kFingers, 1 when it is
// not given). Numbers out of their range or not finite are refused: a wait
// lasts at most kLongestWait seconds, a point lies within kFarthest of the
// origin, a drag has at most kMostSteps steps.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/math.h"

namespace headless {

class Runtime;

constexpr double kLongestWait = 3600;  // one virtual hour
constexpr double kFarthest = 1e6;
constexpr int kMostSteps = 10000;
constexpr int kFingers = 10;

struct ScriptStep {
    enum Kind { Wait, Down, Move, Up, Tap, Drag, Key, Background, Foreground } kind;
    double seconds = 0;
    eng::Vec2 a, b;  // design space
    int steps = 0;
    int code = 0;
    int finger = 1;
    int line = 0;
};

struct ScriptError {
    int line;
    std::string message;
};

// Parses a whole script; on the first bad line returns its error.
std::variant<std::vector<ScriptStep>, ScriptError> parseScript(const std::string& text);
void runStep(Runtime& rt, const ScriptStep& s);

}  // namespace headless
