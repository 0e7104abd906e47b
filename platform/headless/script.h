// Play scripts for the headless runtime, one command a line:
//   wait SECONDS | down P | move P | up P | tap P | drag P1 P2 STEPS
//   key CODE | background | foreground            (# starts a comment)
// A point P is "X Y" in the 1024 x 768 reference frame, or "design X Y" in
// the 1136 x 640 design space.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/math.h"

namespace headless {

class Runtime;

struct ScriptStep {
    enum Kind { Wait, Down, Move, Up, Tap, Drag, Key, Background, Foreground } kind;
    double seconds = 0;
    eng::Vec2 a, b;  // design space
    int steps = 0;
    int code = 0;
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
