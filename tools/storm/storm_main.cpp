// scripts/storm: random play over every scene (or the named ones), as many
// events as asked for in all, then the checks of each scene's storm. Prints
// one JSON line per scene and a summary; exit code 1 when a scene is stuck.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/SceneRegistry.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/storm/Storm.h"

int main(int argc, char** argv) {
    long events = 10000;
    uint64_t seed = 1;
    std::vector<std::string> scenes;
    auto usage = [](const std::string& why) {
        std::fprintf(stderr, "storm: %s\nusage: storm [--events N] [--seed N] [--scene NAME]...\n", why.c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage(a + " needs a value");
        std::string v = argv[++i];
        char* end = nullptr;
        if (a == "--events") {
            events = std::strtol(v.c_str(), &end, 10);
            if (*end || events < 1 || events > 100000000)
                return usage("--events needs a whole number from 1 to 100000000");
        } else if (a == "--seed") {
            seed = std::strtoull(v.c_str(), &end, 10);
            if (*end || v[0] == '-') return usage("--seed needs a whole number");
        } else if (a == "--scene") {
            if (!game::isSceneRegistered(v)) return usage("unknown scene \"" + v + "\"");
            scenes.push_back(v);
        } else {
            return usage("unknown option " + a);
        }
    }
    if (scenes.empty()) scenes = game::sceneNames();
    std::vector<std::string> players = autoplay::playerNames();

    long total = 0, changes = 0;
    int stuck = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::string& scene = scenes[i];
        // The scene itself is played afterwards when it can be; the shell's
        // scenes hand over to the activities in turn.
        std::string activity = autoplay::playerFor(scene) ? scene : players[i % players.size()];
        long share = events / long(scenes.size()) + (long(i) < events % long(scenes.size()) ? 1 : 0);
        storm::Result r = storm::run(scene, share, seed + i, activity);
        total += r.events;
        changes += r.sceneChanges;
        if (!r.stuck.empty()) ++stuck;
        std::printf(
            "{\"scene\":\"%s\",\"events\":%ld,\"sceneChanges\":%ld,\"home\":%s,\"played\":\"%s\","
            "\"toTheEnd\":%s%s%s%s}\n",
            scene.c_str(), r.events, r.sceneChanges, r.reachedHome ? "true" : "false", r.activity.c_str(),
            r.playedToEnd ? "true" : "false", r.stuck.empty() ? "" : ",\"stuck\":\"", r.stuck.c_str(),
            r.stuck.empty() ? "" : "\"");
        std::fflush(stdout);
    }
    std::printf("storm: %ld events, %ld scene changes, %d stuck scene(s) of %zu\n", total, changes, stuck,
                scenes.size());
    return stuck ? 1 : 0;
}
