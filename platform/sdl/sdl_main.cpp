// pebblewick: the game in a desktop window.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/log.h"
#include "platform/sdl/demo_scene.h"
#include "platform/sdl/sdl_runtime.h"

#ifdef PEBBLEWICK_HAVE_GAME
#include "app/SceneRegistry.h"
#include "tools/autoplay/Tour.h"
#include "tools/autoplay/WindowDriver.h"
#endif

namespace {

#ifdef PEBBLEWICK_HAVE_GAME
// --autoplay: the chosen scene played to its end, or the whole tour, in the
// window; one JSON line for each activity played. Exit code 0 when all of it
// was played to the end.
int autoplayInWindow(sdlrt::Runtime& rt, const std::string& scene, double mistakes, uint64_t seed) {
    autoplay::WindowDriver driver(rt);
    auto line = [](const std::string& scene, const autoplay::Result& r) {
        std::printf("{\"autoplay\":\"%s\",\"completed\":%s,\"moves\":%d,\"wrong\":%d,\"time\":%.3f}\n", scene.c_str(),
                    r.completed ? "true" : "false", r.rightMoves, r.wrongMoves, r.seconds);
        std::fflush(stdout);
    };
    if (!scene.empty()) {
        const autoplay::Player* player = autoplay::playerFor(scene);
        if (!player) {
            eng::logError("main", "no autoplayer for " + scene);
            return 2;
        }
        autoplay::Result r = autoplay::play(driver, *player, mistakes, seed);
        line(scene, r);
        if (!r.completed) eng::logError("autoplay", r.failure);
        return r.completed ? 0 : 1;
    }
    driver.advance(2.0);  // the home scene comes in
    autoplay::TourResult t =
        autoplay::tour(driver, mistakes, 900, [&](const autoplay::StopResult& s) { line(s.stop.scene, s.played); });
    if (!t.failure.empty()) eng::logError("autoplay", t.failure);
    std::printf("{\"tour\":%s,\"activities\":%zu}\n", t.failure.empty() ? "true" : "false", t.stops.size());
    return t.failure.empty() ? 0 : 1;
}
#endif

}  // namespace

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
    bool autoplayOn = false;
    double mistakes = 0;
    std::vector<std::pair<std::string, std::string>> sets;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--help" || rest[i] == "-h") {
            std::fputs(sdlrt::usage().c_str(), stdout);
            return 0;
        } else if (rest[i] == "--demo") {
            demo = true;
        } else if (rest[i] == "--autoplay") {
            autoplayOn = true;
            opts.fixedStep = true;
        } else if (rest[i] == "--mistakes" && i + 1 < rest.size()) {
            char* end = nullptr;
            mistakes = std::strtod(rest[++i].c_str(), &end);
            if (!end || *end || mistakes < 0 || mistakes > 1) {
                std::fprintf(stderr, "pebblewick: --mistakes needs a fraction from 0 to 1\n");
                return 2;
            }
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
    if (autoplayOn) return autoplayInWindow(rt, sceneName, mistakes, opts.seed);
#else
    if (!sets.empty() || !sceneName.empty())
        eng::logError("main", "built without the game: --scene and --set do nothing");
    d.setView(d.createView("Pebblewick"));
    d.getView()->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::ExactFit);
    d.runWithScene(sdlrt::createDemoScene());
#endif
    return rt.run();
}
