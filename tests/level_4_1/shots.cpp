// Screenshots of letter bubbles drawn by the desktop renderer in an
// off-screen window: the pile falling in and at rest, the alphabet half
// spelled, the celebration after Z and the popup. The child taps the next
// letter's bubble as soon as it is in reach, then waits half a second.
// usage: level_4_1_shots DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "activities/category4/Level_4_1.h"
#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "platform/sdl/sdl_runtime.h"

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : ".";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    game::nativeInit();
    sdlrt::Options o;
    o.seeded = true;
    o.seed = 5;
    o.vsync = false;
    sdlrt::Runtime rt;
    if (!rt.init(o)) return 1;
    eng::Application* app = eng::Application::getInstance();
    if (!app || !app->applicationDidFinishLaunching()) return 1;
    eng::Director& d = eng::Director::get();
    d.replaceScene(game::createSceneByName("Level_4_1"), 0);
    const float dt = 1.f / 60.f;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) rt.frame(dt);
    };
    auto shot = [&](const std::string& name) {
        std::string path = dir + "/" + name;
        bool ok = rt.screenshot(path);
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
        return ok;
    };
    frames(2);
    auto* game = dynamic_cast<Level_4_1*>(d.getRunningScene()->getChildren().front());
    if (!game) return 1;
    bool ok = true;
    frames(int(4.5 * 60));
    ok &= shot("level_4_1_falling.png");
    frames(int(9.5 * 60));  // the first ten come to rest on the floor
    ok &= shot("level_4_1_pile.png");

    auto popOne = [&] {
        for (int i = 0; i < 60 * 20; ++i) {
            eng::Sprite* b = game->bubble(game->targetLetter());
            if (b && b->getPositionY() < 600 && !(b->getPositionX() < 160 && b->getPositionY() > 420)) {
                d.touchBegan(0, b->getPosition());
                d.touchEnded(0, b->getPosition());
                frames(30);
                return;
            }
            frames(1);
        }
    };
    for (int k = 1; k <= 13; ++k) popOne();
    frames(20);
    ok &= shot("level_4_1_half_spelled.png");
    for (int k = 14; k <= 26; ++k) popOne();
    frames(int(2.8 * 60));
    ok &= shot("level_4_1_celebration.png");
    frames(int(5 * 60));
    ok &= shot("level_4_1_popup.png");
    return ok ? 0 : 1;
}
