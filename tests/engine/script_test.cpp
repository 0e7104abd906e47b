// Play-script lines with finger numbers: "#N" after down, move and up names
// the finger (touch N - 1 of the runtime), anywhere else "#" starts a
// comment; two fingers of one script reach a listener as two touches.
#include <gtest/gtest.h>

#include <variant>

#include "engine/command_line.h"
#include "engine/events.h"
#include "platform/headless/script.h"
#include "tests/engine/fixture.h"

using headless::ScriptStep;

namespace {

// Returns the steps of a script. A script error becomes a test failure with its line and message,
// and the result is then empty, so callers check the size before indexing.
std::vector<ScriptStep> parsed(const std::string& text) {
    auto r = headless::parseScript(text);
    if (auto* e = std::get_if<headless::ScriptError>(&r)) {
        ADD_FAILURE() << "line " << e->line << ": " << e->message;
        return {};
    }
    return std::get<std::vector<ScriptStep>>(r);
}

TEST(Script, FingerNumbersComeBeforeThePointAndOtherwiseHashStartsAComment) {
    struct Case {
        const char* line;
        ScriptStep::Kind kind;
        int finger;
        eng::Vec2 at;  // design space
    };
    // With "up design 7 8 #2" the hash follows the point, so the finger stays at the default 1,
    // whereas "down #2 design 300 400" gives finger 2.
    const Case cases[] = {
        {"down #2 design 300 400", ScriptStep::Down, 2, {300, 400}},
        {"move #10 design 5 6   # the last finger", ScriptStep::Move, 10, {5, 6}},
        {"up design 7 8", ScriptStep::Up, 1, {7, 8}},
        {"up design 7 8 #2", ScriptStep::Up, 1, {7, 8}},
        {"  down   #3   design 1 2", ScriptStep::Down, 3, {1, 2}},
        {"tap design 9 9 # #2 is a comment here", ScriptStep::Tap, 1, {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto steps = parsed(c.line);
        // Stops here on a wrong count, since steps[0] is read next.
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].kind, c.kind);
        EXPECT_EQ(steps[0].finger, c.finger);
        EXPECT_EQ(steps[0].a, c.at);
    }
    // Lines holding nothing but a comment yield no step at all, even when the comment looks like a
    // command.
    EXPECT_TRUE(parsed("# down #2 1 2\n   # nothing\n").empty());
}

// One reading of numbers: what the programs' options take as a number (or
// as a whole number) a play script takes too, for its seconds, its steps
// and its finger numbers, and what one refuses the other refuses.
TEST(Script, NumbersAreReadAsTheOptionsReadThem) {
    struct Case {
        const char* text;
        bool number, whole;
    };
    const Case cases[] = {
        {"2", true, true},       {"10", true, true},         {"2.5", true, false},  {"2.", true, false},
        {".5", true, false},     {"0.5", true, false},       {"1e1", true, false},  {"0", true, true},
        {"0x10", false, false},  {"0X2", false, false},      {"+2", false, false},  {"02", false, false},
        {"00.5", false, false},  {"2s", false, false},       {"--2", false, false}, {"e2", false, false},
        {"0x1p3", false, false}, {"infinite", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double d = 0;
        EXPECT_EQ(eng::readDecimal(c.text, 0.0, 100.0, d).empty(), c.number) << "as an option's number";
        int n = 0;
        EXPECT_EQ(eng::readDecimal(c.text, 0, 100, n).empty(), c.whole) << "as an option's whole number";
        std::string t = c.text;
        auto takes = [](const std::string& line) {
            return std::holds_alternative<std::vector<ScriptStep>>(headless::parseScript(line));
        };
        EXPECT_EQ(takes("wait " + t), c.number) << "as a script's seconds";
        EXPECT_EQ(takes("drag 1 2 3 4 " + t), c.whole) << "as a script's steps";
        bool finger = c.whole && d >= 1 && d <= 10;
        EXPECT_EQ(takes("down #" + t + " 1 2"), finger) << "as a script's finger";
    }
    // Spaces never reach a script's numbers (they part its words), and the
    // options refuse them.
    double d = 0;
    EXPECT_FALSE(eng::readDecimal(" 5", 0.0, 100.0, d).empty());
    EXPECT_FALSE(eng::readDecimal("5 ", 0.0, 100.0, d).empty());
}

class ScriptFingers : public EngineTest {};

TEST_F(ScriptFingers, TwoFingersOfAScriptAreTwoTouches) {
    std::vector<std::string> heard;
    layer->addTouchListener(
        [&](const eng::Touch& t) {
            heard.push_back("began " + std::to_string(t.id));
            return true;
        },
        [&](const eng::Touch& t) { heard.push_back("moved " + std::to_string(t.id)); },
        [&](const eng::Touch& t) { heard.push_back("ended " + std::to_string(t.id)); });
    // The first finger goes down before the second and lifts after it, so the two touches overlap
    // and a mixed-up id would show in the log.
    for (const ScriptStep& s :
         parsed("down 10 10\ndown #2 50 50\nmove #2 60 60\nup #2 60 60\nmove 20 20\nup #1 20 20\n"))
        headless::runStep(rt, s);
    // A bare "down" or "move" and "up #1" all mean the first finger, which the listener sees as id
    // 0.
    EXPECT_EQ(heard, (std::vector<std::string>{"began 0", "began 1", "moved 1", "ended 1", "moved 0", "ended 0"}));
}

}  // namespace
