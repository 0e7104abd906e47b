// scripts/storm: random play over every scene (or the named ones), as many
// events as asked for in all, then the checks of each scene's storm. Prints
// one JSON line per scene and a summary; exit code 1 when a scene is stuck.
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "app/SceneRegistry.h"
#include "app/StartOptions.h"
#include "autoplay/Autoplay.h"
#include "engine/command_line.h"
#include "tools/storm/Storm.h"

int main(int argc, char** argv) {
    long events = 10000;
    uint64_t seed = 1;
    std::vector<std::string> scenes;
    eng::CommandLine cl("storm",
                        "Storms every scene (or the named ones) with seeded random play, then checks that the back "
                        "key leads home and an activity still plays to its end.");
    cl.version(PEBBLEWICK_VERSION);  // from the build: project(... VERSION ...)
    cl.number("--events", "N", "events in all, 10000 unless given, shared out among the scenes", events, 1L,
              100000000L);
    cl.number("--seed", "N", "the first scene's seed; each next scene's is one more", seed, uint64_t(0),
              std::numeric_limits<uint64_t>::max());
    cl.add({"--scene",
            {"NAME"},
            "storm this scene (as often as needed; default: every scene)",
            [&scenes](const std::vector<std::string>& v) {
                scenes.push_back(v[0]);
                return game::sceneProblem(v[0]);
            }});
    if (auto code = cl.parse(argc, argv)) return *code;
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
