/*
 * Checks --scene and --set against the scene registry while the command line is parsed, storing
 * them in a StartChoice, and leaves the game's globals untouched until applyStartChoice writes
 * them.
 */
#include "app/StartOptions.h"

#include "app/SceneRegistry.h"

namespace game {

std::string sceneProblem(const std::string& name) {
    if (isSceneRegistered(name)) return "";
    std::string known;
    for (const std::string& n : sceneNames()) known += " " + n;
    return "unknown scene \"" + name + "\" (known:" + known + ")";
}

void addStartOptions(eng::CommandLine& cl, StartChoice& choice, const std::string& sceneHelp) {
    // The callback keeps a reference to choice, so choice must outlive the parsing.
    cl.add({"--scene", {"NAME"}, sceneHelp, [&choice](const std::vector<std::string>& v) {
                choice.scene = v[0];
                return sceneProblem(v[0]);
            }});
    cl.pairs("--set", "set a global of the shared game state, after --scene's (as often as needed)", choice.sets,
             [](const std::string& name, const std::string& value) {
                 std::string why = sharedStateProblem(name, value);
                 return why.empty() ? why : name + "=" + value + ": " + why;
             });
}

void applyStartChoice(const StartChoice& choice) {
    // The menu's globals go first so that a --set of the same global wins over them.
    if (!choice.scene.empty()) selectAsTheMenuWould(choice.scene);
    for (const auto& [name, value] : choice.sets) setSharedState(name, value);
}

}  // namespace game
