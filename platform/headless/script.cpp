#include "platform/headless/script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/headless/runtime.h"

namespace headless {

namespace {
bool number(const std::string& t, double& out) {
    if (t.empty()) return false;
    char* end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return end && *end == 0 && std::isfinite(out);
}

struct Reader {
    std::vector<std::string> tok;
    size_t i = 0;
    std::string err;
    bool point(eng::Vec2& p) {
        bool design = false;
        if (i < tok.size() && tok[i] == "design") {
            design = true;
            ++i;
        }
        double x, y;
        if (i + 2 > tok.size()) return fail("expects a point: X Y or design X Y");
        if (!number(tok[i], x) || !number(tok[i + 1], y)) return fail("\"" + tok[i] + " " + tok[i + 1] + "\" is not a point");
        i += 2;
        eng::Vec2 v{float(x), float(y)};
        p = design ? v : Runtime::fromReference(v);
        return true;
    }
    bool fail(const std::string& m) {
        if (err.empty()) err = m;
        return false;
    }
};
}  // namespace

std::variant<std::vector<ScriptStep>, ScriptError> parseScript(const std::string& text) {
    std::vector<ScriptStep> steps;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (auto h = line.find('#'); h != std::string::npos) line.resize(h);
        std::istringstream ls(line);
        Reader r;
        for (std::string t; ls >> t;) r.tok.push_back(t);
        if (r.tok.empty()) continue;
        std::string cmd = r.tok[0];
        r.i = 1;
        ScriptStep s{};
        s.line = n;
        bool ok = true;
        if (cmd == "wait") {
            s.kind = ScriptStep::Wait;
            double v = 0;
            ok = r.tok.size() == 2 && number(r.tok[1], v) && v >= 0;
            if (!ok) r.fail("wait expects a number of seconds");
            s.seconds = v;
            r.i = r.tok.size();
        } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
            s.kind = cmd == "down" ? ScriptStep::Down : cmd == "move" ? ScriptStep::Move : cmd == "up" ? ScriptStep::Up : ScriptStep::Tap;
            ok = r.point(s.a);
        } else if (cmd == "drag") {
            s.kind = ScriptStep::Drag;
            ok = r.point(s.a) && r.point(s.b);
            double st;
            if (ok && (r.i >= r.tok.size() || !number(r.tok[r.i], st) || st < 0 || st != std::floor(st) || st > 10000))
                ok = r.fail("drag expects a whole number of steps after its two points");
            else if (ok) {
                s.steps = int(st);
                ++r.i;
            }
        } else if (cmd == "key") {
            s.kind = ScriptStep::Key;
            double c = 0;
            ok = r.tok.size() == 2 && number(r.tok[1], c) && c == std::floor(c);
            if (!ok) r.fail("key expects a key code");
            s.code = int(c);
            r.i = r.tok.size();
        } else if (cmd == "background" || cmd == "foreground") {
            s.kind = cmd == "background" ? ScriptStep::Background : ScriptStep::Foreground;
        } else {
            return ScriptError{n, "unknown command \"" + cmd + "\""};
        }
        if (ok && r.i != r.tok.size()) ok = r.fail("unexpected \"" + r.tok[r.i] + "\" at the end");
        if (!ok) return ScriptError{n, cmd + ": " + r.err};
        steps.push_back(s);
    }
    return steps;
}

void runStep(Runtime& rt, const ScriptStep& s) {
    switch (s.kind) {
        case ScriptStep::Wait: rt.advance(s.seconds); break;
        case ScriptStep::Down: rt.touchDown(s.a); break;
        case ScriptStep::Move: rt.touchMove(s.a); break;
        case ScriptStep::Up: rt.touchUp(s.a); break;
        case ScriptStep::Tap: rt.tap(s.a); break;
        case ScriptStep::Drag: rt.drag(s.a, s.b, s.steps); break;
        case ScriptStep::Key: rt.key(s.code); break;
        case ScriptStep::Background: rt.background(); break;
        case ScriptStep::Foreground: rt.foreground(); break;
    }
}

}  // namespace headless
