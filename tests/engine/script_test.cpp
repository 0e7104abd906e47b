// Play-script lines with finger numbers: "#N" after down, move and up names
// the finger (touch N - 1 of the runtime), anywhere else "#" starts a
// comment; two fingers of one script reach a listener as two touches.
#include <gtest/gtest.h>

#include <variant>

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
