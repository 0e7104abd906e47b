// The desktop window as a driver for the autoplayer: every frame is one turn
// of the window's own loop (its events, the engine's frame, the picture
// shown) with 1/60 s of play, so a run plays the same game as the headless
// autoplayer does, only drawn.
#pragma once

#include <functional>

#include "autoplay/Autoplay.h"
#include "engine/director.h"
#include "platform/sdl/sdl_runtime.h"

namespace autoplay {

class WindowDriver : public Driver {
public:
    // The runtime's options should ask for fixed steps.
    explicit WindowDriver(sdlrt::Runtime& rt);
    ~WindowDriver() override;
    double now() const override { return clock_; }
    void frames(int n) override;
    size_t happenings() const override;
    bool stopped() const override { return stopped_; }
    void rightMoveMade() override {
        if (onRightMove) onRightMove();
    }

    // Heard after each frame and each scene change (the tour benchmark
    // reads costs there), and at each right move.
    std::function<void()> afterFrame;
    std::function<void(const eng::SceneChange&)> onSceneChange;
    std::function<void()> onRightMove;

private:
    sdlrt::Runtime& rt_;
    double clock_ = 0;
    long frames_ = 0;
    size_t sceneChanges_ = 0;
    bool stopped_ = false;
};

}  // namespace autoplay
