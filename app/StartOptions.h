// --scene and --set, as the programs that start the game take them (the
// desktop program, the headless player, the autoplayer): a scene started
// directly, with the shared state its menu item writes and any globals set
// by name on top.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/command_line.h"

namespace game {

struct StartChoice {
    std::string scene;                                      // "" for the game's own start
    std::vector<std::pair<std::string, std::string>> sets;  // in the order given
};

// Adds --scene NAME (a scene of this build) and --set NAME=VALUE (a global
// of the shared state and a value it can take, as often as needed).
void addStartOptions(eng::CommandLine& cl, StartChoice& choice, const std::string& sceneHelp);
// "" for a scene of this build, otherwise "unknown scene "NAME" (known: ...)".
std::string sceneProblem(const std::string& name);
// The shared state as the scene's menu item leaves it, then each --set.
void applyStartChoice(const StartChoice& choice);

}  // namespace game
