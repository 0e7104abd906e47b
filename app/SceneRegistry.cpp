#include "app/SceneRegistry.h"

#include "app/Level_1.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>

#include "app/GameState.h"
#include "engine/command_line.h"
#include "engine/layer.h"
#include "engine/log.h"

namespace game {

namespace {

// Built on first use, so registrations from other files' statics find it
// whatever order the program initialises them in.
std::map<std::string, SceneFactory>& factories() {
    static std::map<std::string, SceneFactory> f;
    return f;
}

// Where a scene comes in the menu: the home scene, the menu, then the
// activities by their first menu item; anything else after them.
std::pair<int, int> menuPlace(const std::string& name) {
    if (name == "HelloWorld") return {-2, 0};
    if (name == "Level_1") return {-1, 0};
    int level = 0, item = 0;
    if (Level_1::menuPlaceOf(name, level, item)) return {level, item};
    return {INT_MAX, 0};
}

using Global = SharedGlobal;

void store(const Global& g, long long v) {
    if (g.type == Global::Int)
        *static_cast<int*>(g.where) = int(v);
    else
        *static_cast<uint32_t*>(g.where) = uint32_t(v);
}

}  // namespace

SceneFactory registerScene(const std::string& name, SceneFactory factory) {
    auto& f = factories();
    auto it = f.find(name);
    SceneFactory old = it == f.end() ? nullptr : it->second;
    if (factory)
        f[name] = factory;
    else if (it != f.end())
        f.erase(it);
    return old;
}

bool isSceneRegistered(const std::string& name) { return factories().count(name) > 0; }

eng::Scene* createSceneByName(const std::string& name, std::string* why) {
    auto failed = [&](const std::string& reason) -> eng::Scene* {
        eng::logErrorOnce("SceneRegistry", reason);
        if (why) *why = reason;
        return nullptr;
    };
    auto it = factories().find(name);
    if (it == factories().end()) return failed("no scene called \"" + name + "\" in this build");
    // A scene started on its own still finds the data a launch would have read.
    if (GameDictionary.type() == eng::plist::Value::Type::None) loadGameDictionary();
    try {
        unsigned long before = eng::linesLogged();
        eng::Scene* s = it->second();
        if (s) return s;
        std::string reason = name + " cannot be built: its data is missing or broken";
        if (eng::linesLogged() == before) return failed(reason);
        // The scene has said what it lacked, in its own line.
        if (why) *why = reason + " (see the line above)";
        return nullptr;
    } catch (const std::exception& e) {
        // A data file that lacks what the scene needs; what it built so far
        // is still in the orphan pool and goes at the end of the frame.
        return failed(name + " cannot be built: " + e.what());
    }
}

std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (auto& [n, f] : factories()) names.push_back(n);
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return menuPlace(a) < menuPlace(b); });
    return names;
}

namespace {
// The global called `name` and the value `text` gives it; what is wrong
// otherwise.
std::string readSharedState(const std::string& name, const std::string& text, const Global*& global, long long& value) {
    for (const Global& g : kSharedGlobals)
        if (name == g.name) {
            global = &g;
            return eng::readDecimal(text, g.lo, g.hi, value);
        }
    return "no shared global called \"" + name + "\"";
}
}  // namespace

std::string sharedStateProblem(const std::string& name, const std::string& value) {
    const Global* g = nullptr;
    long long v = 0;
    return readSharedState(name, value, g, v);
}

bool setSharedState(const std::string& name, const std::string& value) {
    const Global* g = nullptr;
    long long v = 0;
    std::string why = readSharedState(name, value, g, v);
    if (!why.empty()) {
        eng::logError("SceneRegistry", name + "=" + value + ": " + why);
        return false;
    }
    store(*g, v);
    return true;
}

void selectAsTheMenuWould(const std::string& scene) { Level_1::selectAsTheMenuWould(scene); }

void resetSharedState() {
    for (const Global& g : kSharedGlobals) store(g, g.initial);
    GameDictionary = eng::plist::Value();
}

}  // namespace game
