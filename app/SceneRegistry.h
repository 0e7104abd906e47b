// Every scene of the game by its class name, and the shared game state by
// its global's name, so that a scene can be started directly with chosen
// state (the headless player's --scene and --set, the tests, the autoplayer).
#pragma once

#include <string>
#include <vector>

namespace eng {
class Scene;
}

namespace game {

// A new scene of the named class ("HelloWorld", "Level_1", "Level_1_1", ...),
// built exactly as its createScene builds it; nullptr for an unknown name or
// a scene that could not be built. The reason is logged once and, when `why`
// is given, written there.
eng::Scene* createSceneByName(const std::string& name, std::string* why = nullptr);
// The names createSceneByName knows, in menu order: the home scene, the
// menu, the activities by their first menu item, then any other.
std::vector<std::string> sceneNames();

// Sets a global of the shared game state from text ("MUSIC", "STORE_L1",
// "whichChar", ...). False, with a log line, for an unknown name or a value
// that is not a number.
bool setSharedState(const std::string& name, const std::string& value);
// What setSharedState would refuse, without setting or logging anything: ""
// when it would take the value.
std::string sharedStateProblem(const std::string& name, const std::string& value);
// Puts every global back to its value at process start (between tests).
void resetSharedState();
// Sets the category and its selection global as the menu item that opens
// `scene` would ("Level_2_3" is item 3 of category 2), for starting a scene
// directly; nothing for a scene no menu item opens.
void selectAsTheMenuWould(const std::string& scene);

// The native entry of the library: logs its line under "main" and makes a
// new application object, replacing any earlier one.
void nativeInit();

// --- how a scene makes itself known ---------------------------------------
//
// The category menu opens activities by class name, so a new activity needs
// no change here. Its .cpp adds one line at namespace scope:
//
//     static game::RegisterScene<Level_2_7> registerLevel_2_7("Level_2_7");
//
// and its menu item is one line of the menu's routes (kRoutes in
// app/Level_1.cpp), from which the menu, the tour and the order of
// sceneNames() come.
//
// The class needs a static createScene() returning eng::Scene* (nullptr,
// after logging why, when the scene cannot be built). Registration runs while
// the program starts, so every program that links the game must take all of
// its object files (pw_game is an object library for exactly this reason).
using SceneFactory = eng::Scene* (*)();

// Sets the factory for `name` and returns the one it replaced (nullptr if
// there was none); a null factory removes the name.
SceneFactory registerScene(const std::string& name, SceneFactory factory);
bool isSceneRegistered(const std::string& name);

template <class T>
struct RegisterScene {
    explicit RegisterScene(const char* name) { registerScene(name, &T::createScene); }
};

}  // namespace game
