// pebblewick: the game in a desktop window.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/command_line.h"
#include "engine/director.h"
#include "engine/log.h"
#include "platform/sdl/demo_scene.h"
#include "platform/sdl/sdl_runtime.h"

#ifdef PEBBLEWICK_HAVE_GAME
#include "app/SceneRegistry.h"
#include "app/StartOptions.h"
#endif
// The autoplayer is the desktop program's alone: the Android library builds
// this file without it (a phone is started with no options).
#ifdef PEBBLEWICK_HAVE_AUTOPLAY
#include "autoplay/Tour.h"
#include "platform/sdl/window_driver.h"
#endif

namespace {

#ifdef PEBBLEWICK_HAVE_AUTOPLAY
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
    bool demo = false;
    eng::CommandLine cl("pebblewick", "The game in a desktop window.");
    cl.version(PEBBLEWICK_VERSION);  // from the build: project(... VERSION ...)
    sdlrt::addOptions(cl, opts);
    cl.flag("--demo", "a scene of engine parts only", demo);
#ifdef PEBBLEWICK_HAVE_GAME
    game::StartChoice start;
    bool listScenes = false;
    game::addStartOptions(cl, start, "start in this scene, with the shared state its menu item writes");
    cl.flag("--list-scenes", "print the names of the scenes and exit", listScenes);
#endif
#ifdef PEBBLEWICK_HAVE_AUTOPLAY
    bool autoplayOn = false;
    double mistakes = 0;
    cl.flag("--autoplay", "play --scene (or the whole tour) to its end as a child would, then exit", autoplayOn)
        .then([&opts] { opts.fixedStep = true; });
    cl.number("--mistakes", "FRACTION", "with --autoplay: before about this fraction of its right moves, a wrong one",
              mistakes, 0.0, 1.0);
#endif
    if (auto code = cl.parse(argc, argv)) return *code;
#ifdef PEBBLEWICK_HAVE_GAME
    if (listScenes) {
        for (const std::string& n : game::sceneNames()) std::printf("%s\n", n.c_str());
        return 0;
    }
#endif
#ifdef PEBBLEWICK_HAVE_AUTOPLAY
    if (autoplayOn && !start.scene.empty() && !autoplay::playerFor(start.scene))
        return cl.refuse("--scene", "no autoplayer for \"" + start.scene + "\"");
#endif

    sdlrt::useLogSink();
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
    game::applyStartChoice(start);
    if (!start.scene.empty()) {
        eng::Scene* s = game::createSceneByName(start.scene);
        if (!s) return 2;  // logged: the scene cannot be built
        d.replaceScene(s, 0);
    }
#ifdef PEBBLEWICK_HAVE_AUTOPLAY
    if (autoplayOn) return autoplayInWindow(rt, start.scene, mistakes, opts.seed);
#endif
#else
    d.setView(d.createView("Pebblewick"));
    d.getView()->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::ExactFit);
    d.runWithScene(sdlrt::createDemoScene());
#endif
    return rt.run();
}
