#include "platform/sdl/sdl_runtime.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/assets.h"
#include "engine/command_line.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/random.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/web_delivery.h"

namespace sdlrt {

// The part that holds the music and the voices of the first scenes (in a
// browser: the pack after the home scene's pictures).
constexpr const char* kFirstSounds = "home-sounds";

namespace {
// Where SDL reaches no display (none named, or the X server would not take
// the connection) it starts a video driver that shows nothing, and the game
// would play on unseen, its sounds and all. Those are for drawing without a
// screen on purpose (the tests, the screenshots), so only when asked for by
// name. Empty when the driver shows its window; else what to tell.
std::string unseenWindow() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0)) return "";
    std::string asked = SDL_GetHint(SDL_HINT_VIDEODRIVER) ? SDL_GetHint(SDL_HINT_VIDEODRIVER) : "";
    for (char& c : asked) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string name = driver;
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (asked.find(name) != std::string::npos) return "";
    const char* display = std::getenv("DISPLAY");
    return eng::strFormat(
        "no display to show the window on (DISPLAY %s): the game would play unseen on SDL's %s "
        "driver; SDL_VIDEODRIVER=%s draws without a screen on purpose",
        display && *display ? display : "not set", driver, driver);
}
}  // namespace

// --- options -----------------------------------------------------------------

void addWindowOption(eng::CommandLine& cl, Options& o) {
    cl.add({"--window",
            {"WxH"},
            "the window's size in pixels (default 1136x640; 16 to 16384 each way)",
            [&o](const std::vector<std::string>& v) {
                auto x = v[0].find('x');
                std::string w = v[0].substr(0, x), h = x == std::string::npos ? "" : v[0].substr(x + 1);
                auto digits = [](const std::string& s) {
                    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
                };
                if (!digits(w) || !digits(h)) return eng::quoted(v[0]) + " is not WIDTHxHEIGHT, for example 1024x768";
                int width = 0, height = 0;
                if (!eng::readDecimal(w, 16, 16384, width).empty() || !eng::readDecimal(h, 16, 16384, height).empty())
                    return eng::quoted(v[0]) + " is out of range (16 to 16384 each way)";
                o.width = width;
                o.height = height;
                return std::string();
            }});
}

void addOptions(eng::CommandLine& cl, Options& o) {
    cl.number("--seed", "N", "a fixed seed of every random choice, so that a run can be repeated", o.seed, uint64_t(0),
              std::numeric_limits<uint64_t>::max())
        .then([&o] { o.seeded = true; });
    addWindowOption(cl, o);
    cl.number("--frames", "N", "quit after N frames", o.frames, 1L, std::numeric_limits<long>::max());
    cl.add({"--screenshot",
            {"FILE", "SECONDS"},
            "write the frame to a PNG after that many seconds of play and quit (exit code 1 if it cannot be written)",
            [&o](const std::vector<std::string>& v) {
                o.screenshot = v[0];
                return eng::readDecimal(v[1], 0.0, std::numeric_limits<double>::infinity(), o.screenshotAfter);
            }});
    cl.flag("--keep-running", "with --screenshot: keep going afterwards", o.keepRunning);
    cl.text("--shots", "DIR", "where F12 writes pebblewick-NNN.png (default: the current folder)", o.shotDir);
    cl.add({"--record",
            {"DIR", "SECONDS"},
            "write every frame of the first SECONDS of play to DIR/frame-NNNNN.png",
            [&o](const std::vector<std::string>& v) {
                if (v[0].empty()) return std::string("'' is not a folder");
                o.recordDir = v[0];
                std::string why = eng::readDecimal(v[1], 0.0, std::numeric_limits<double>::infinity(), o.recordFor);
                if (why.empty() && o.recordFor == 0) why = eng::quoted(v[1]) + " is out of range (more than 0)";
                return why;
            }});
    cl.add({"--no-vsync",
            {},
            "keep to 60 frames a second by waiting instead of by the display",
            [&o](const std::vector<std::string>&) {
                o.vsync = false;
                return std::string();
            }});
    cl.choice("--renderer",
              "draw with OpenGL ES 2 (the default; SDL's renderer where it cannot start) or SDL's renderer", o.renderer,
              {"gl", "sdl"});
    cl.flag("--fast", "no waiting between frames", o.fast);
    cl.flag("--stats", "one JSON line a second of play: frame cost, draw calls, quads and memory", o.stats);
}

// --- view --------------------------------------------------------------------

eng::Size SdlView::frameSize() const {
    int w = 0, h = 0;
    if (renderer_) {
        SDL_Point size = renderer_->outputSize();
        if (size.x > 0 && size.y > 0) return {float(size.x), float(size.y)};
    }
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

// --- runtime -----------------------------------------------------------------

Runtime::~Runtime() { shutdown(); }

void useLogSink() {
    eng::setLogSink([](eng::LogLevel level, const std::string& tag, const std::string& text) {
#ifdef __EMSCRIPTEN__
        const int l = level == eng::LogLevel::Error  ? EM_LOG_ERROR
                      : level == eng::LogLevel::Info ? EM_LOG_INFO
                                                     : EM_LOG_DEBUG;
        emscripten_log(EM_LOG_CONSOLE | l, "%s: %s", tag.c_str(), text.c_str());
#else
        const char* l = level == eng::LogLevel::Error ? "E" : level == eng::LogLevel::Info ? "I" : "D";
        std::fprintf(stderr, "%s %s: %s\n", l, tag.c_str(), text.c_str());
#endif
    });
}

namespace {
// The drawing surface the game asked for (colour depth, multisampling).
void applySurfaceAttributes() {
    eng::Application::GLContextAttrs a = eng::Application::getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisampling > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisampling);
}
}  // namespace

void useFrameAllocator() {
#ifdef __GLIBC__
    // Big blocks (a software GL driver's textures, decoded pictures and
    // sounds) are mapped on their own and go back to the system as soon as
    // they are freed, as a phone's or a tablet's allocator does with them;
    // left to itself, glibc raises this threshold each time such a block is
    // freed and from then on keeps them in its heap, where a freed texture
    // stays resident.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Fixing that threshold also fixes the one for giving back the top of
    // the heap at 128 KB, and a software GL driver frees its frame's
    // working memory (the binned triangles) at the end of every frame and
    // takes it again in the next: each frame would hand the pages back and
    // fault them in again, zeroed, on the main thread. The top of the heap
    // goes back once more than this is free there (and all of it after a
    // scene change, with malloc_trim).
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif
}

bool Runtime::init(const Options& o) {
    opts_ = o;
    useFrameAllocator();
    useLogSink();
    if (o.seeded)
        eng::randomSource().reseed(o.seed);
    else
        eng::randomSource().reseed(uint64_t(SDL_GetPerformanceCounter()));

    // Choosing a render driver turns batching off; keep it on in any case.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // Android's back key is the game's own key; it does not end the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        eng::logError("sdl", std::string("SDL cannot start: ") + SDL_GetError());
        return false;
    }
    started_ = true;
    std::string unseen = unseenWindow();
    if (!unseen.empty()) {
        eng::logError("sdl", unseen);
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    if (!TTF_WasInit()) TTF_Init();

    if (auto* app = eng::Application::getInstance()) app->initGLContextAttrs();
    applySurfaceAttributes();
#ifdef __ANDROID__
    // On a phone or a tablet the game has the whole screen, with no system
    // bars, landscape either way up (a resizable window would let SDL turn
    // it upright).
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    const Uint32 screen = SDL_WINDOW_FULLSCREEN;
#else
    const Uint32 screen = SDL_WINDOW_RESIZABLE;
#endif
    Uint32 windowFlags = screen | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.renderer == "gl" && !openGl(windowFlags)) {
        // Back to what SDL's renderer expects of the window.
        SDL_GL_ResetAttributes();
        applySurfaceAttributes();
    }
    if (!renderer_ && !openSdl(windowFlags)) return false;
#ifdef __GLIBC__
    // What the driver freed once the renderer had started (its shader
    // compiler's working memory, some 7 MB in the middle of the heap) goes
    // back to the system now rather than at the first scene change.
    malloc_trim(0);
#endif

    eng::Director& d = eng::Director::get();
    d.textures().setKeepPixels(true);
    // The first frame does not wait for the sound device: it opens on a
    // thread of its own (in a browser, after the first frame, once the
    // home scene's sounds have arrived).
    installWebDelivery();
    audio_ = std::make_unique<MixerAudio>(MixerAudio::Opening::InBackground);
    d.setRenderer(renderer_.get());
    d.setAudio(audio_.get());
    platformHost_ = d.host();
    d.setHost(platformHost_ ? platformHost_ : &host_);
    // Leaving and coming back are handled the moment they happen: a phone
    // may stop the process right after, and a hidden browser page runs no
    // more frames to read the queue. (Watched from here on: making the
    // renderer may hide and show the window once, which is no leaving.)
    SDL_AddEventWatch(&Runtime::watchEvent, this);
    watchGraphicsContext();
    SDL_Window* w = window_;
    ScreenRenderer* r = renderer_.get();
    // The game asks for its view by title; it is this window.
    d.setViewFactory([w, r](const std::string& title) -> std::unique_ptr<eng::View> {
        SDL_SetWindowTitle(w, title.c_str());
        return std::make_unique<SdlView>(title, w, r);
    });
    return true;
}

bool Runtime::openGl(uint32_t windowFlags) {
    GlRenderer::requestContext();
    std::string why;
    window_ = SDL_CreateWindow(opts_.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, opts_.width,
                               opts_.height, windowFlags | SDL_WINDOW_OPENGL);
    if (window_) {
        if (auto gl = GlRenderer::create(window_, why)) {
#ifndef __EMSCRIPTEN__
            // (A browser paces the frames itself: its loop runs once a display frame.)
            SDL_GL_SetSwapInterval(opts_.vsync ? 1 : 0);
#endif
            renderer_ = std::move(gl);
            return true;
        }
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    } else {
        why = std::string("no OpenGL window: ") + SDL_GetError();
    }
    eng::logError("sdl", "OpenGL ES 2 cannot draw here (" + why + "), drawing with SDL's renderer");
    return false;
}

bool Runtime::openSdl(uint32_t windowFlags) {
    window_ = SDL_CreateWindow(opts_.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, opts_.width,
                               opts_.height, windowFlags);
    if (!window_) {
        eng::logError("sdl", std::string("the window cannot be opened: ") + SDL_GetError());
        return false;
    }
    Uint32 flags =
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (opts_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!sdlRenderer_) {
        eng::logError("sdl", std::string("no accelerated renderer, trying any: ") + SDL_GetError());
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
    if (!sdlRenderer_) {
        eng::logError("sdl", std::string("no renderer: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0)
        eng::logInfo("sdl", std::string("renderer ") + info.name + ", video driver " + SDL_GetCurrentVideoDriver());
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_);
    return true;
}

void Runtime::shutdown() {
    if (!started_) return;
    started_ = false;
    SDL_DelEventWatch(&Runtime::watchEvent, this);
#ifdef __EMSCRIPTEN__
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, nullptr);
#endif
    eng::Director& d = eng::Director::get();
    d.reset();
    d.textures().clear();
    d.setRenderer(nullptr);
    d.setAudio(nullptr);
    d.setHost(platformHost_);
    d.setView(nullptr);
    d.setViewFactory(nullptr);
    renderer_.reset();
    audio_.reset();
    eng::TextMetrics::clear();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    sdlRenderer_ = nullptr;
    window_ = nullptr;
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

eng::Vec2 Runtime::windowToDesign(float x, float y, int windowW, int windowH) {
    eng::Size design = eng::Director::get().getVisibleSize();
    if (windowW <= 0 || windowH <= 0) return {x, design.height - y};
    return {x * design.width / float(windowW), design.height - y * design.height / float(windowH)};
}

int Runtime::fingerId(SDL_FingerID f) {
    auto it = fingers_.find(f);
    if (it != fingers_.end()) return it->second;
    int id = nextFinger_++;
    fingers_[f] = id;
    return id;
}

void Runtime::enterBackground() {
    if (background_ || backgroundPutOff_) return;
    // A screenshot asked for on the command line is taken on the game's own
    // clock, whatever the window does meanwhile (another window took the
    // focus): waiting for the window to come back could be for ever.
    if (pictureAhead()) {
        backgroundPutOff_ = true;
        eng::logInfo("sdl", eng::strFormat("the window went to the background at %.2f s of play; the game plays on "
                                           "until the screenshot at %.2f s",
                                           played_, opts_.screenshotAfter));
        return;
    }
    background_ = true;
    eng::logInfo("sdl", "entering the background");
    if (auto* app = eng::Application::getInstance())
        app->applicationDidEnterBackground();
    else
        eng::Director::get().stopAnimation();
}

void Runtime::enterForeground() {
    if (backgroundPutOff_) {
        backgroundPutOff_ = false;  // it never went
        return;
    }
    if (!background_) return;
    background_ = false;
    eng::logInfo("sdl", "back in the foreground");
    if (auto* app = eng::Application::getInstance())
        app->applicationWillEnterForeground();
    else
        eng::Director::get().startAnimation();
}

#ifdef __EMSCRIPTEN__
namespace {
// A browser may take the page's WebGL context away (too many pages with
// one, a GPU reset) and give it back later: drawing stops at once and
// starts again the way it does on a phone, through SDL_RENDER_DEVICE_RESET.
// Saying the loss is handled (preventing its default) is what lets the
// browser give the context back.
EM_BOOL webglLost(int, const void*, void* renderer) {
    static_cast<ScreenRenderer*>(renderer)->contextLost();
    return EM_TRUE;
}
EM_BOOL webglRestored(int, const void*, void*) {
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
    return EM_TRUE;
}
}  // namespace

void Runtime::watchGraphicsContext() {
    emscripten_set_webglcontextlost_callback("#canvas", renderer_.get(), EM_FALSE, &webglLost);
    emscripten_set_webglcontextrestored_callback("#canvas", renderer_.get(), EM_FALSE, &webglRestored);
}
#else
// On a phone SDL itself brings a lost context back and says so with
// SDL_RENDER_DEVICE_RESET.
void Runtime::watchGraphicsContext() {}
#endif

int Runtime::watchEvent(void* self, SDL_Event* e) {
    auto* rt = static_cast<Runtime*>(self);
    if (e->type == SDL_APP_WILLENTERBACKGROUND ||
        (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN))
        rt->enterBackground();
    else if (e->type == SDL_APP_DIDENTERFOREGROUND ||
             (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_SHOWN))
        rt->enterForeground();
    return 1;
}

bool Runtime::handleEvent(const SDL_Event& e) {
    eng::Director& d = eng::Director::get();
    int ww = 0, wh = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    switch (e.type) {
        case SDL_QUIT: quit_ = true; return false;
        case SDL_MOUSEBUTTONDOWN:
            // A touch screen also sends mouse events for each finger: the
            // finger events carry those contacts.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            d.touchBegan(0, windowToDesign(float(e.button.x), float(e.button.y), ww, wh));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            d.touchMoved(0, windowToDesign(float(e.motion.x), float(e.motion.y), ww, wh));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            d.touchEnded(0, windowToDesign(float(e.button.x), float(e.button.y), ww, wh));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Mouse clicks turned into touches by SDL are already handled above.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            eng::Size design = d.getVisibleSize();
            eng::Vec2 p{e.tfinger.x * design.width, design.height - e.tfinger.y * design.height};
            if (e.type == SDL_FINGERDOWN) {
                d.touchBegan(fingerId(e.tfinger.fingerId), p);
            } else if (e.type == SDL_FINGERMOTION) {
                auto it = fingers_.find(e.tfinger.fingerId);
                if (it != fingers_.end()) d.touchMoved(it->second, p);
            } else {
                auto it = fingers_.find(e.tfinger.fingerId);
                if (it != fingers_.end()) {
                    d.touchEnded(it->second, p);
                    fingers_.erase(it);
                }
            }
            break;
        }
        case SDL_KEYUP:
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_BACKSPACE:
                case SDLK_AC_BACK: d.keyReleased(eng::kKeyBack); break;
#ifndef __EMSCRIPTEN__
                // (A page has no folder to write pictures into: in a
                // browser F12 is the browser's own key.)
                case SDLK_F12: {
                    char name[64];
                    std::snprintf(name, sizeof name, "/pebblewick-%03d.png", ++shots_);
                    pendingShot_ = opts_.shotDir + name;
                    break;
                }
#endif
                default: break;
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST: enterBackground(); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED: enterForeground(); break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The graphics device lost every texture, or the canvases' pixels
            // (a phone's app paused and resumed; a browser's WebGL context back).
            if (renderer_) renderer_->deviceReset();
            break;
        case SDL_APP_WILLENTERBACKGROUND: enterBackground(); break;
        case SDL_APP_DIDENTERFOREGROUND: enterForeground(); break;
        default: break;
    }
    return true;
}

bool Runtime::screenshot(const std::string& path) { return renderer_ && renderer_->savePng(path); }

void Runtime::frame(float dt) {
    eng::Director& d = eng::Director::get();
    if (!d.isAnimating()) return;
    double start = threadCpuMs();
    d.mainLoop(dt);
    lastFrameMs_ = threadCpuMs() - start;
    if (renderer_) renderer_->textures().endFrame();
    if (opts_.stats && renderer_) {
        second_.add(lastFrameMs_, renderer_->stats().drawCalls, renderer_->stats().quads);
        if (played_ + 1e-9 >= statsDue_) {
            std::printf("%s\n", statsLine(played_, d.runningSceneName(), second_, residentMb()).c_str());
            std::fflush(stdout);
            second_.clear();
            statsDue_ += 1.0;
        }
    }
    // The picture is read back before it is shown (afterwards the back buffer is undefined).
    if (!pendingShot_.empty()) {
        lastShotOk_ = screenshot(pendingShot_);
        pendingShot_.clear();
    }
    if (!pendingRecord_.empty()) {
        lastRecordOk_ = screenshot(pendingRecord_);
        pendingRecord_.clear();
    }
    renderer_->present();
    // Once a scene change is over, the pictures and sounds of the scene
    // before have been let go of: the atlas pages they leave mostly empty
    // are given up for pages sized to what the new scene shows, and the
    // memory left free in the middle of the heap goes back to the system.
    if (d.getRunningScene() != settledScene_ && !d.isInTransition()) {
        settledScene_ = d.getRunningScene();
        eng::logInfo("sdl",
                     eng::strFormat("%s is on screen after %.2f s of play", d.runningSceneName().c_str(), played_));
        if (renderer_ && !renderer_->lost()) renderer_->textures().compact();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
    if (opts_.stats && d.frames() == 1) {
        std::printf("{\"first_frame_ms\":%.0f,\"rss_mb\":%.1f}\n", msSinceProcessStart(), residentMb());
        std::fflush(stdout);
    }
}

bool Runtime::step() {
    eng::Director& d = eng::Director::get();
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 now = SDL_GetPerformanceCounter();
    if (!last_) last_ = now;
    SDL_Event e;
    while (!quit_ && SDL_PollEvent(&e)) handleEvent(e);
    if (quit_) return false;
    double dt = double(now - last_) / double(freq);
    last_ = now;
    // A stall (a debugger, a slow disk) does not become one huge step.
    if (dt > 0.1) dt = 0.1;
    // Up to a screenshot and through a recording every frame is 1/60 s of
    // play, however long writing the pictures takes: they come out the same
    // on every run.
    bool recordNow = !opts_.recordDir.empty() && played_ + 1.0 / 60.0 <= opts_.recordFor + 1e-9;
    bool shotAhead = !shotTaken_ && opts_.screenshotAfter >= 0;
    if (opts_.fixedStep || recordNow || shotAhead) dt = 1.0 / 60.0;
    if (!d.isAnimating()) return true;
    played_ += dt;
    bool shootNow = shotAhead && played_ >= opts_.screenshotAfter;
    // A window that is hidden or minimised has no pixels to read.
    bool unseen = window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
    if (shootNow && unseen) {
        eng::logError("screenshot",
                      eng::strFormat("no picture for %s: the window is hidden or minimised at %.2f s of play",
                                     opts_.screenshot.c_str(), played_));
        lastShotOk_ = false;
    } else if (shootNow) {
        pendingShot_ = opts_.screenshot;
    }
    // Recording: each frame a picture, numbered in the order of play.
    if (recordNow) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05ld.png", ++recorded_);
        pendingRecord_ = opts_.recordDir + name;
    }
    frame(float(dt));
    if (recordNow && !lastRecordOk_) {
        opts_.recordDir.clear();  // said once in the log; the run goes on
        exitCode_ = 1;
    }
    ++framesRun_;
    // The first picture is up: a device nobody is opening in the background
    // opens now, or as soon as the sounds it starts with are here; what was
    // asked for meanwhile starts on the same timeline.
    if (audio_ && audio_->opening() && !audio_->openingInBackground() &&
        eng::assets::partState(kFirstSounds) == eng::assets::PartState::Here)
        audio_->openNow();
    if (shootNow) {
        shotTaken_ = true;
        if (!lastShotOk_) exitCode_ = 1;
        if (!opts_.keepRunning) return false;
        if (backgroundPutOff_) {
            backgroundPutOff_ = false;
            enterBackground();
        }
    }
    return !(opts_.frames > 0 && framesRun_ >= opts_.frames);
}

void Runtime::pace(Uint64 start) {
    eng::Director& d = eng::Director::get();
    if (!d.isAnimating()) {
        SDL_Delay(20);  // in the background: just wait for the window to come back
        return;
    }
    // One frame in the GPU at a time.
    if (renderer_) renderer_->finish();
    if (opts_.fast) return;
    // Without vsync the loop keeps to the frame interval by itself.
    double spent = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
    double interval = d.getAnimationInterval() > 0 ? d.getAnimationInterval() : 1.0 / 60.0;
    if (spent < interval - 0.002) SDL_Delay(Uint32((interval - spent) * 1000.0));
}

#ifdef __EMSCRIPTEN__
namespace {
void browserFrame(void* rt) {
    if (!static_cast<Runtime*>(rt)->step()) emscripten_cancel_main_loop();
}
}  // namespace

// The page calls this for the browser's own back button or gesture: it is
// the game's back key, read in the next frame like any other key.
extern "C" EMSCRIPTEN_KEEPALIVE void pebblewick_back_key() {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
}

int Runtime::run() {
    // The browser calls each frame itself, in time with the display.
    emscripten_set_main_loop_arg(&browserFrame, this, 0, 1);
    return exitCode_;
}
#else
int Runtime::run() {
    while (true) {
        Uint64 start = SDL_GetPerformanceCounter();
        if (!step()) break;
        pace(start);
    }
    return exitCode_;
}
#endif

}  // namespace sdlrt
