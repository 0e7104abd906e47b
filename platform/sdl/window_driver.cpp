/*
 * Plays frames by stepping the runtime, and counts scene changes and audio calls as happenings;
 * the Director's scene change hook points at this driver, so the destructor must clear it.
 */
#include "platform/sdl/window_driver.h"

namespace autoplay {

WindowDriver::WindowDriver(sdlrt::Runtime& rt) : rt_(rt) {
    eng::Director::get().setSceneChangeHook([this](const eng::SceneChange& c) {
        ++sceneChanges_;
        if (onSceneChange) onSceneChange(c);
    });
}

WindowDriver::~WindowDriver() { eng::Director::get().setSceneChangeHook(nullptr); }

void WindowDriver::frames(int n) {
    for (int i = 0; i < n && !stopped_; ++i) {
        Uint64 start = SDL_GetPerformanceCounter();
        // The turn that stops the run is still counted and still reported to afterFrame.
        if (!rt_.step()) stopped_ = true;
        // Whole frames only: the clock is a count of 1/60 s steps.
        clock_ = double(++frames_) / 60.0;
        if (afterFrame) afterFrame();
        rt_.pace(start);
    }
}

size_t WindowDriver::happenings() const { return sceneChanges_ + (rt_.audio() ? rt_.audio()->calls() : 0); }

}  // namespace autoplay
