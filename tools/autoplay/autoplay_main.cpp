// scripts/autoplay: plays an activity to its end in the headless runtime.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/SceneRegistry.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "platform/headless/inspect.h"
#include "platform/headless/runtime.h"
#include "tools/autoplay/Autoplay.h"

// Turns the command line into a scene, a seed, a mistake fraction and a list of shared-state
// settings, then builds that scene and lets its registered player play it. Records go to stdout as
// JSON lines while the run lasts, followed by one summary line; complaints go to stderr. The exit
// code is 2 for a bad command line, 1 when the scene cannot be built, is not completed or asked
// for an asset that was not found, and 0 otherwise.
int main(int argc, char** argv) {
    std::string scene;
    uint64_t seed = 1;
    double mistakes = 0;
    std::vector<std::pair<std::string, std::string>> sets;
    auto usage = [](const std::string& why) {
        std::fprintf(
            stderr,
            "autoplay: %s\nusage: autoplay --scene NAME [--set NAME=VALUE]... [--seed N] [--mistakes FRACTION]\n",
            why.c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Checked before the option's name is looked at, so an unknown option standing last is
        // also told that it needs a value.
        if (i + 1 >= argc) return usage(a + " needs a value");
        std::string v = argv[++i];
        char* end = nullptr;
        if (a == "--scene") {
            scene = v;
        } else if (a == "--seed") {
            seed = std::strtoull(v.c_str(), &end, 10);
            if (*end) return usage("--seed needs a whole number");
        } else if (a == "--mistakes") {
            mistakes = std::strtod(v.c_str(), &end);
            if (*end || mistakes < 0 || mistakes > 1) return usage("--mistakes needs a fraction from 0 to 1");
        } else if (a == "--set") {
            auto eq = v.find('=');
            // Only the first '=' splits: "A=B=C" sets A to "B=C", while "=3" is refused for its
            // empty name.
            if (eq == std::string::npos || eq == 0) return usage("--set needs NAME=VALUE");
            sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else {
            return usage("unknown option " + a);
        }
    }
    if (scene.empty()) return usage("--scene is required");
    autoplay::registerAllPlayers();
    const autoplay::Player* player = autoplay::playerFor(scene);
    if (!player) {
        std::string known;
        for (auto& n : autoplay::playerNames()) known += " " + n;
        return usage("no player for \"" + scene + "\" (known:" + known + ")");
    }

    headless::Runtime rt(seed);
    int missing = 0;
    // Set before the scene is built, so that records made during building are printed and counted
    // too.
    rt.setRecordHook([&missing](const headless::Record& r) {
        std::printf("%s\n", headless::toJson(r).c_str());
        if (r.kind == "missing") ++missing;
    });
    game::resetSharedState();
    game::selectAsTheMenuWould(scene);
    // Applied after the reset and the menu's selection, so that neither can undo a value given
    // with --set.
    for (auto& [k, v] : sets)
        if (!game::setSharedState(k, v)) return usage("--set " + k + "=" + v + ": unknown name or not a number");
    eng::Scene* s = game::createSceneByName(scene);
    if (!s) {
        std::fprintf(stderr, "autoplay: scene \"%s\" cannot be built (see the log lines above)\n", scene.c_str());
        return 1;
    }
    rt.runScene(s);
    autoplay::Result r = autoplay::play(rt, *player, mistakes, seed);
    // Questions answered: what the progress counter shows at the end ("20/20"),
    // or, in a scene without one, the right moves made.
    int questions = r.rightMoves;
    for (eng::Node* n : headless::allNodes(rt.scene()))
        if (auto* l = dynamic_cast<eng::Label*>(n)) {
            int done = 0, total = 0;
            char rest = 0;
            // The trailing %c catches leftovers: "7/20" converts two fields and counts, "7/20x"
            // converts three and does not. If several labels match, the last one visited wins.
            if (std::sscanf(l->getString().c_str(), "%d/%d%c", &done, &total, &rest) == 2 && total > 0)
                questions = done;
        }
    std::printf("{\"questions\":%d,\"moves\":%d,\"wrong\":%d,\"time\":%.3f,\"completed\":%s}\n", questions,
                r.rightMoves, r.wrongMoves, r.seconds, r.completed ? "true" : "false");
    std::fflush(stdout);
    if (!r.completed) {
        std::fprintf(stderr, "autoplay: %s\n", r.failure.c_str());
        return 1;
    }
    if (missing > 0) {
        std::fprintf(stderr, "autoplay: %d asset name(s) were asked for and not found\n", missing);
        return 1;
    }
    return 0;
}
