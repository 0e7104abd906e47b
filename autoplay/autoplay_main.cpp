// scripts/autoplay: plays an activity to its end in the headless runtime.
#include <cstdio>
#include <limits>
#include <set>
#include <string>

#include "app/SceneRegistry.h"
#include "app/StartOptions.h"
#include "autoplay/Autoplay.h"
#include "engine/command_line.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "platform/headless/inspect.h"
#include "platform/headless/runtime.h"

// Plays one scene from a fresh shared state. Standard output gets a JSON line for each record as
// it comes, then a summary line; the reasons for failing go to standard error. The exit code is 0
// only when the activity was completed and no asset was missing.
int main(int argc, char** argv) {
    game::StartChoice start;
    uint64_t seed = 1;
    double mistakes = 0;
    bool listOpened = false;
    eng::CommandLine cl("autoplay",
                        "Plays an activity to its completion popup in the headless runtime, as a child would, and "
                        "prints what it took.");
    cl.version(PEBBLEWICK_VERSION);  // from the build: project(... VERSION ...)
    game::addStartOptions(cl, start, "the activity to play");
    cl.required("--scene");
    cl.number("--seed", "N", "the seed of every random choice, the player's included", seed, uint64_t(0),
              std::numeric_limits<uint64_t>::max());
    cl.number("--mistakes", "FRACTION", "before about this fraction of its right moves, first try a wrong one",
              mistakes, 0.0, 1.0);
    cl.flag("--opened",
            "at the end, every asset file the game opened, one line each (what the browser's packs must hold)",
            listOpened);
    if (auto code = cl.parse(argc, argv)) return *code;
    // Looked up before the runtime exists, so a scene without a player is refused as a bad option,
    // along with the names that would do.
    const autoplay::Player* player = autoplay::playerFor(start.scene);
    if (!player) {
        std::string known;
        for (auto& n : autoplay::playerNames()) known += " " + n;
        return cl.refuse("--scene", "no player for \"" + start.scene + "\" (known:" + known + ")");
    }

    headless::Runtime rt(seed);
    std::set<std::string> opened;
    if (listOpened) headless::recordOpenedAssets(opened);
    int missing = 0;
    // Set before the scene is built, so that what is recorded during the building is printed and
    // counted too.
    rt.setRecordHook([&missing](const headless::Record& r) {
        std::printf("%s\n", headless::toJson(r).c_str());
        if (r.kind == "missing") ++missing;
    });
    // The order matters: a reset after the start choice would wipe it, and the scene must find its
    // state in place when it is built. The reset also empties GameDictionary, which
    // createSceneByName loads if it is still empty.
    game::resetSharedState();
    game::applyStartChoice(start);
    eng::Scene* s = game::createSceneByName(start.scene);
    if (!s) {
        std::fprintf(stderr, "autoplay: scene \"%s\" cannot be built (see the log lines above)\n", start.scene.c_str());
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
            // The trailing %c rejects text that goes on after the second number: "20/20" reads two
            // values and gives 20 questions, "3/4x" reads three and is passed over. If several
            // labels match, the last one counts.
            if (std::sscanf(l->getString().c_str(), "%d/%d%c", &done, &total, &rest) == 2 && total > 0)
                questions = done;
        }
    std::printf("{\"questions\":%d,\"moves\":%d,\"wrong\":%d,\"time\":%.3f,\"completed\":%s}\n", questions,
                r.rightMoves, r.wrongMoves, r.seconds, r.completed ? "true" : "false");
    // The set is empty unless --opened was given, since only then is it handed over for recording.
    headless::printOpenedAssets(opened);
    std::fflush(stdout);
    // Checked after the summary is printed, so a failed run still shows its figures. An unfinished
    // activity is reported ahead of missing assets, whose count is then left out.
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
