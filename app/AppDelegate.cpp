#include "app/AppDelegate.h"

#include <memory>

#include "app/GameState.h"
#include "app/HelloWorld.h"
#include "app/SceneRegistry.h"
#include "engine/layer.h"
#include "engine/log.h"

void AppDelegate::initGLContextAttrs() {
    eng::Application::GLContextAttrs attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.multisampling = 0;
    eng::Application::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::get();
    if (!director.getView()) {
        std::unique_ptr<eng::View> view = director.createView("Pebblewick");
        if (!view) {
            eng::logError("AppDelegate", "no view could be created, the game cannot start");
            return false;
        }
        director.setView(std::move(view));
    }
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);
    // Exact fit: every screen shows the whole 1136 x 640 design, stretched.
    director.getView()->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::ExactFit);

    if (MUSIC == 1) director.audio().playBackgroundMusic("BG.mp3", true);

    // GameDictionary holds its own reference for the rest of the process.
    game::loadGameDictionary();

    director.runWithScene(HelloWorld::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director& director = eng::Director::get();
    director.stopAnimation();
    if (MUSIC == 1) {
        director.audio().pauseBackgroundMusic();
        director.audio().pauseAllEffects();
    }
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director& director = eng::Director::get();
    director.startAnimation();
    if (MUSIC == 1) {
        director.audio().resumeBackgroundMusic();
        director.audio().resumeAllEffects();
    }
}

namespace game {

namespace {
// The one application object; a new native init replaces it.
std::unique_ptr<AppDelegate>& appHolder() {
    static std::unique_ptr<AppDelegate> app;
    return app;
}
}  // namespace

void nativeInit() {
    eng::logDebug("main", "native init: creating the application");
    // The old one goes first, so the engine never sees two at once.
    appHolder().reset();
    appHolder() = std::make_unique<AppDelegate>();
}

}  // namespace game
