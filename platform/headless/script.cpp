/*
 * Turns the text of a play script into a list of steps and plays single steps on a Runtime.
 * parseScript checks the whole text before anything is played and returns either all steps or the
 * first error with its line number. For each line the comment is cut off, the rest is split into
 * words, and a Reader takes the arguments in order. Points are converted to design space while
 * parsing, so runStep passes them on as they are.
 */
#include "platform/headless/script.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/command_line.h"
#include "platform/headless/runtime.h"

namespace headless {

namespace {
// Up to ten significant digits without trailing zeros, so limits read naturally in messages: 3600
// and 1000000.
std::string shown(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.10g", v);
    return b;
}

// Walks the words of one line. The index i moves only past words that were accepted, so after a
// command it shows whether anything is left over. The methods return false on failure and leave
// the message in err.
struct Reader {
    std::vector<std::string> tok;
    size_t i = 0;
    std::string err;
    // A number in lo .. hi (whole when asked), or a clear refusal that says
    // what was expected.
    bool value(double& out, double lo, double hi, bool whole, const std::string& what) {
        if (i >= tok.size()) return fail(what);
        const std::string& t = tok[i];
        // Numbers are read as the programs' options read them.
        if (!eng::readNumber(t, out)) return fail(what + ", not \"" + t + "\"");
        // This has to come before the range test: comparisons with NaN are false, so NaN would
        // pass as being in range.
        if (!std::isfinite(out)) return fail(what + ", not \"" + t + "\" (not a finite number)");
        // Wholeness is judged by how the number is written, not by its value.
        if (whole && !eng::isWholeNumber(t)) return fail(what + ", not \"" + t + "\" (not a whole number)");
        if (out < lo || out > hi) return fail(what + " from " + shown(lo) + " to " + shown(hi) + ", not " + t);
        ++i;
        return true;
    }
    bool point(eng::Vec2& p) {
        bool design = false;
        if (i < tok.size() && tok[i] == "design") {
            design = true;
            ++i;
        }
        const char* what = "expects a point: X Y or design X Y";
        // Both coordinates must be there before either is read: "tap 10" has two words and i is 1,
        // so 3 > 2 refuses it.
        if (i + 2 > tok.size()) return fail(what);
        double x, y;
        if (!value(x, -kFarthest, kFarthest, false, what) || !value(y, -kFarthest, kFarthest, false, what))
            return false;
        eng::Vec2 v{float(x), float(y)};
        p = design ? v : Runtime::fromReference(v);
        return true;
    }
    // An optional "#N" before the point.
    bool finger(int& n) {
        // A missing finger is no error: n keeps the caller's default and the word is left for
        // point to read.
        if (i >= tok.size() || tok[i].empty() || tok[i][0] != '#') return true;
        double f;
        std::string text = tok[i].substr(1);
        if (!eng::isWholeNumber(text) || !eng::readNumber(text, f) || f < 1 || f > kFingers)
            return fail("finger " + tok[i] + " is not one of #1 to #" + std::to_string(kFingers));
        n = int(f);
        ++i;
        return true;
    }
    bool fail(const std::string& m) {
        // The first message wins, because it names the real cause; later ones only follow from it.
        if (err.empty()) err = m;
        return false;
    }
};

// "#" starts a comment, except right after down, move or up where "#N" names
// the finger.
std::string withoutComment(const std::string& line) {
    size_t from = 0;
    std::istringstream ls(line);
    std::string cmd;
    // The search for a comment starts after the finger's own "#": "down #2 10 20 # left" is cut to
    // "down #2 10 20 ", while "tap 10 20 # left" is searched from the beginning.
    if (ls >> cmd && (cmd == "down" || cmd == "move" || cmd == "up")) {
        size_t c = line.find(cmd) + cmd.size();
        size_t t = line.find_first_not_of(" \t", c);
        if (t != std::string::npos && t > c && line[t] == '#') from = t + 1;
    }
    size_t h = line.find('#', from);
    return h == std::string::npos ? line : line.substr(0, h);
}
}  // namespace

std::variant<std::vector<ScriptStep>, ScriptError> parseScript(const std::string& text) {
    std::vector<ScriptStep> steps;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so errors name the line as an editor
        // shows it.
        ++n;
        std::istringstream ls(withoutComment(line));
        Reader r;
        for (std::string t; ls >> t;) r.tok.push_back(t);
        if (r.tok.empty()) continue;
        std::string cmd = r.tok[0];
        r.i = 1;
        ScriptStep s{};
        s.line = n;
        s.finger = 1;
        bool ok = true;
        double v = 0;
        if (cmd == "wait") {
            s.kind = ScriptStep::Wait;
            ok = r.value(v, 0, kLongestWait, false, "wait expects a number of seconds");
            s.seconds = v;
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
            s.kind = cmd == "down" ? ScriptStep::Down : cmd == "move" ? ScriptStep::Move : ScriptStep::Up;
            ok = r.finger(s.finger) && r.point(s.a);
        } else if (cmd == "tap") {
            s.kind = ScriptStep::Tap;
            ok = r.point(s.a);
        } else if (cmd == "drag") {
            s.kind = ScriptStep::Drag;
            // The chain stops at the first part that fails, so the message is about the leftmost
            // mistake.
            ok = r.point(s.a) && r.point(s.b) &&
                 r.value(v, 0, kMostSteps, true, "drag expects a whole number of steps after its two points");
            // Converted only after the check, since a refused number may not fit an int.
            if (ok) s.steps = int(v);
        } else if (cmd == "key") {
            s.kind = ScriptStep::Key;
            // The upper limit is the largest 32-bit int, so the conversion below cannot overflow.
            ok = r.value(v, 0, 2147483647.0, true, "key expects a key code");
            if (ok) s.code = int(v);
        } else if (cmd == "background" || cmd == "foreground") {
            s.kind = cmd == "background" ? ScriptStep::Background : ScriptStep::Foreground;
        } else {
            return ScriptError{n, "unknown command \"" + cmd + "\""};
        }
        // Extra words are refused, not ignored: "tap 10 20 30" leaves i at 3 of 4 words and
        // reports "30".
        if (ok && r.i != r.tok.size()) ok = r.fail("unexpected \"" + r.tok[r.i] + "\" at the end");
        if (!ok) return ScriptError{n, cmd + ": " + r.err};
        steps.push_back(s);
    }
    return steps;
}

// Down, Move and Up pass no virtual time themselves, so a script needs a wait between them if
// frames are to run while the finger is down.
void runStep(Runtime& rt, const ScriptStep& s) {
    switch (s.kind) {
        case ScriptStep::Wait: rt.advance(s.seconds); break;
        // Finger N is touch N - 1 of the runtime.
        case ScriptStep::Down: rt.touchDown(s.a, s.finger - 1); break;
        case ScriptStep::Move: rt.touchMove(s.a, s.finger - 1); break;
        case ScriptStep::Up: rt.touchUp(s.a, s.finger - 1); break;
        case ScriptStep::Tap: rt.tap(s.a); break;
        case ScriptStep::Drag: rt.drag(s.a, s.b, s.steps); break;
        case ScriptStep::Key: rt.key(s.code); break;
        case ScriptStep::Background: rt.background(); break;
        case ScriptStep::Foreground: rt.foreground(); break;
    }
}

}  // namespace headless
