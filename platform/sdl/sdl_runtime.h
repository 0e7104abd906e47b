// The desktop runtime: an SDL window with its accelerated renderer, the
// mixer for sound, and the frame loop that turns mouse, touch and keys into
// the engine's touches and back key. The same code serves any platform SDL
// runs on (desktop, Android's SDL activity, the browser).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/command_line.h"
#include "engine/director.h"
#include "platform/sdl/screen_renderer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_stats.h"

namespace sdlrt {

struct Options {
    int width = 1136, height = 640;
    bool seeded = false;
    uint64_t seed = 1;
    std::string screenshot;  // written after screenshotAfter seconds
    double screenshotAfter = -1;
    bool keepRunning = false;   // keep going after that screenshot
    long frames = -1;           // quit after this many frames
    std::string shotDir = ".";  // where F12 screenshots go
    std::string recordDir;      // every frame of the first recordFor seconds goes there
    double recordFor = 0;
    bool vsync = true;
    std::string renderer = "gl";  // "gl" (OpenGL ES 2) or "sdl" (SDL's renderer, the fallback)
    std::string title = "Pebblewick";
    bool stats = false;      // one JSON line of frame costs and memory per second of play
    bool fixedStep = false;  // every frame is 1/60 s of play, whatever the clock says
    bool fast = false;       // no waiting between frames (with fixedStep: as fast as it goes)
};

// How the process's heap serves the frames (on glibc): big blocks go back
// to the system when freed, the driver's per-frame memory stays. Runtime::init
// calls it; so does anything else that draws frames on its own.
void useFrameAllocator();

// Adds the runtime's options (--seed, --window, --frames, --screenshot, ...)
// to a program's command line, to be read into `o`.
void addOptions(eng::CommandLine& cl, Options& o);
// Only --window WxH, for a program that sets the rest itself.
void addWindowOption(eng::CommandLine& cl, Options& o);

// The window as the engine's view.
class SdlView : public eng::View {
public:
    SdlView(const std::string& title, SDL_Window* w, ScreenRenderer* r) : eng::View(title), window_(w), renderer_(r) {}
    eng::Size frameSize() const override;
    SDL_Window* window() const { return window_; }

private:
    SDL_Window* window_;
    ScreenRenderer* renderer_;
};

// Sends the engine's log lines where this platform shows them: standard
// error with the level's letter, or in a browser the console at the line's
// level (info and debug are not warnings). Runtime::init does it too; the
// program's entry calls it first, so that no line goes out another way.
void useLogSink();

class Runtime {
public:
    Runtime() = default;
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Starts SDL, the window, the renderer, the mixer and the host, and
    // wires them into the director. False (logged) when there is no window.
    bool init(const Options& o);
    void shutdown();

    // Runs frames until the window closes or an option ends the run.
    // Returns the process exit code.
    int run();
    // One turn of the loop: events, then a frame. False when the run is over.
    // (A browser calls this once per display frame instead of run's loop.)
    bool step();

    // One event: touches, keys, window state. Returns false on quit.
    bool handleEvent(const SDL_Event& e);
    // One frame of dt seconds: the director's frame, then the picture is shown.
    void frame(float dt);

    // Window pixels (origin top left) to the design space (origin bottom
    // left, y up), stretched in both directions.
    static eng::Vec2 windowToDesign(float x, float y, int windowW, int windowH);

    bool screenshot(const std::string& path);
    bool inBackground() const { return background_; }
    // The code the process ends with (1 when a picture asked for could not
    // be written).
    int exitCode() const { return exitCode_; }
    // Seconds of play so far (the sum of the frames' lengths).
    double played() const { return played_; }
    // CPU time of the last frame's engine work, in milliseconds.
    double lastFrameMs() const { return lastFrameMs_; }
    // Keeps the loop to the frame interval (unless the options say fast).
    void pace(Uint64 frameStart);

    SDL_Window* window() const { return window_; }
    ScreenRenderer* renderer() const { return renderer_.get(); }
    MixerAudio* audio() const { return audio_.get(); }
    LogHost& host() { return host_; }

private:
    static int watchEvent(void* self, SDL_Event* e);
    // Where the platform tells of a lost graphics context by itself (a browser).
    void watchGraphicsContext();
    bool openGl(uint32_t windowFlags);
    bool openSdl(uint32_t windowFlags);
    void enterBackground();
    void enterForeground();
    // A screenshot asked for on the command line is still to be taken.
    bool pictureAhead() const { return !shotTaken_ && opts_.screenshotAfter >= 0; }
    int fingerId(SDL_FingerID f);

    Options opts_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<ScreenRenderer> renderer_;
    std::unique_ptr<MixerAudio> audio_;
    LogHost host_;
    // The host the platform installed before the runtime started (Android's
    // JNI host, from when the library was loaded): the game's host calls go
    // there, and it is put back at shutdown. Without one, the log host.
    eng::Host* platformHost_ = nullptr;
    bool started_ = false;
    bool background_ = false;
    // The window went to the background while a screenshot asked for was
    // ahead: the game plays on and goes there once the picture is taken.
    bool backgroundPutOff_ = false;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
#ifndef __EMSCRIPTEN__
    int shots_ = 0;  // pictures F12 took (a browser's F12 is its own)
#endif
    long recorded_ = 0;
    std::string pendingRecord_;
    bool lastRecordOk_ = true;
    std::string pendingShot_;
    bool lastShotOk_ = false;
    bool quit_ = false;
    Uint64 last_ = 0;
    double played_ = 0;
    long framesRun_ = 0;
    bool shotTaken_ = false;
    int exitCode_ = 0;
    double lastFrameMs_ = 0;
    FrameStats second_;
    double statsDue_ = 1.0;
    const eng::Scene* settledScene_ = nullptr;
};

}  // namespace sdlrt
