// scripts/headless: plays the game in the headless runtime from a script and
// prints what happened, one JSON object a line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/SceneRegistry.h"
#include "app/StartOptions.h"
#include "engine/command_line.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "platform/headless/inspect.h"
#include "platform/headless/runtime.h"
#include "platform/headless/script.h"

// Options and the whole script are read before the runtime is built, so a bad script stops the
// program before any step is played. A script error or a scene that can't be made returns 2, a
// full run returns 0, and a code from the command line parser is passed on as it is.
int main(int argc, char** argv) {
    uint64_t seed = 1;
    std::string scriptFile;
    game::StartChoice start;
    bool dump = false;
    bool listOpened = false;
    eng::CommandLine cl("headless",
                        "Plays the game in the headless runtime from a script and prints what happened, one JSON "
                        "object a line.");
    cl.version(PEBBLEWICK_VERSION);  // from the build: project(... VERSION ...)
    cl.number("--seed", "N", "the seed of every random choice, 1 unless given", seed, uint64_t(0),
              std::numeric_limits<uint64_t>::max());
    game::addStartOptions(cl, start, "start in this scene instead of the game's start");
    cl.text("--script", "FILE", "read the script from FILE (default: standard input, also with -)", scriptFile);
    cl.flag("--dump-scene", "print the scene's nodes after the script", dump);
    cl.flag("--opened",
            "at the end, every asset file the game opened, one line each (what the browser's packs must hold)",
            listOpened);
    if (auto code = cl.parse(argc, argv)) return *code;

    std::string text;
    // Without --script the name stays empty, which also selects standard input.
    if (scriptFile.empty() || scriptFile == "-") {
        std::ostringstream ss;
        ss << std::cin.rdbuf();
        text = ss.str();
    } else {
        std::ifstream in(scriptFile);
        if (!in) return cl.refuse("--script", "cannot read " + eng::quoted(scriptFile));
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    auto parsed = headless::parseScript(text);
    if (auto* e = std::get_if<headless::ScriptError>(&parsed)) {
        std::fprintf(stderr, "headless: %s line %d: %s\n", scriptFile.empty() ? "script" : scriptFile.c_str(), e->line,
                     e->message.c_str());
        return 2;
    }
    // A reference into `parsed`, not a copy, so `parsed` has to stay unchanged until the last step
    // has run.
    const auto& steps = *std::get_if<std::vector<headless::ScriptStep>>(&parsed);  // not an error: the steps

    headless::Runtime rt(seed);
    std::set<std::string> opened;
    // Recording starts before any scene is made, so files opened during start-up are listed too.
    // The set keeps one entry for a file opened several times, and stays empty without --opened.
    if (listOpened) headless::recordOpenedAssets(opened);
    // Set before the launch so that records made while the game starts are printed as well.
    rt.setRecordHook([](const headless::Record& r) { std::printf("%s\n", headless::toJson(r).c_str()); });
    // The reset goes first, so it can't undo what the start choice sets.
    game::resetSharedState();
    game::applyStartChoice(start);
    if (start.scene.empty()) {
        rt.launch(game::nativeInit);
    } else {
        // The application object exists as on the device, so background and
        // foreground pause and resume the game as they do after a launch.
        game::nativeInit();
        std::string why;
        eng::Scene* s = game::createSceneByName(start.scene, &why);
        if (!s) {
            // Pushes out the records printed so far, so they come before the error when both
            // streams go to the same place.
            std::fflush(stdout);
            std::fprintf(stderr, "headless: %s\n", why.c_str());
            return 2;
        }
        rt.runScene(s);
    }
    for (const auto& s : steps) headless::runStep(rt, s);
    // Runs after the last step, so it shows the scene the script ended in, which may not be the
    // one it started in.
    if (dump)
        for (const std::string& line : headless::dumpScene(rt.scene())) std::printf("%s\n", line.c_str());
    headless::printOpenedAssets(opened);
    std::fflush(stdout);
    return 0;
}
