// pebblewick: the game in a desktop window.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/log.h"
#include "platform/sdl/demo_scene.h"
#include "platform/sdl/sdl_runtime.h"

#ifdef PEBBLEWICK_HAVE_GAME
#include "app/SceneRegistry.h"
#endif

int main(int argc, char** argv) {
    sdlrt::Options opts;
    std::vector<std::string> rest;
    std::string error;
    if (!sdlrt::parseOptions(argc, argv, opts, rest, error)) {
        std::fprintf(stderr, "pebblewick: %s\n%s", error.c_str(), sdlrt::usage().c_str());
        return 2;
    }
    std::string sceneName;
    bool demo = false;
    std::vector<std::pair<std::string, std::string>> sets;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--help" || rest[i] == "-h") {
            std::fputs(sdlrt::usage().c_str(), stdout);
            return 0;
        } else if (rest[i] == "--demo") {
            demo = true;
        } else if (rest[i] == "--list-scenes") {
#ifdef PEBBLEWICK_HAVE_GAME
            for (const std::string& n : game::sceneNames()) std::printf("%s\n", n.c_str());
#endif
            return 0;
        } else if (rest[i] == "--scene" && i + 1 < rest.size()) {
            sceneName = rest[++i];
        } else if (rest[i] == "--set" && i + 1 < rest.size()) {
            std::string kv = rest[++i];
            auto eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "pebblewick: --set needs NAME=VALUE\n");
                return 2;
            }
            sets.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else {
            std::fprintf(stderr, "pebblewick: unknown option %s\n%s", rest[i].c_str(), sdlrt::usage().c_str());
            return 2;
        }
    }

    eng::Director& d = eng::Director::get();
#ifdef PEBBLEWICK_HAVE_GAME
    // The native entry makes the application before the window exists, so
    // that its drawing-surface attributes apply to the window.
    game::nativeInit();
#endif
    sdlrt::Runtime rt;
    if (!rt.init(opts)) return 1;

    if (demo) {
        // Engine parts only, whatever the build holds.
        d.setView(d.createView("Pebblewick"));
        d.getView()->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::ExactFit);
        d.runWithScene(sdlrt::createDemoScene());
        return rt.run();
    }
#ifdef PEBBLEWICK_HAVE_GAME
    eng::Application* app = eng::Application::getInstance();
    if (!app || !app->applicationDidFinishLaunching()) {
        eng::logError("main", "the game did not start");
        return 1;
    }
    // A scene started directly is the one its menu item opens, unless --set says otherwise.
    if (!sceneName.empty()) game::selectAsTheMenuWould(sceneName);
    for (auto& [k, v] : sets)
        if (!game::setSharedState(k, v)) return 2;
    if (!sceneName.empty()) {
        eng::Scene* s = game::createSceneByName(sceneName);
        if (!s) {
            eng::logError("main", "no scene named " + sceneName);
            return 2;
        }
        d.replaceScene(s, 0);
    }
#else
    if (!sets.empty() || !sceneName.empty())
        eng::logError("main", "built without the game: --scene and --set do nothing");
    d.setView(d.createView("Pebblewick"));
    d.getView()->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::ExactFit);
    d.runWithScene(sdlrt::createDemoScene());
#endif
    return rt.run();
}
