// The desktop runtime's wiring: input into the design space, the back key,
// background and foreground, host calls, missing assets, and no display
// to show the window on.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/command_line.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "platform/sdl/sdl_runtime.h"
#include "tests/sdl/mouse_event.h"

using eng::Vec2;

namespace {

// What the runtime logged, one entry for each call of the log sink, in the form "tag: text". Tests
// ask how often something was said, not where in the list it stands.
struct Lines {
    std::vector<std::string> lines;
    // Counts lines, not occurrences: each find gives true or false, added as 1 or 0, so a line
    // that holds s twice still counts once. An exact 1 therefore means "said in one line only".
    int mentioning(const std::string& s) const {
        int n = 0;
        for (auto& l : lines) n += l.find(s) != std::string::npos;
        return n;
    }
};

// Stands in for the game and counts the calls the runtime makes on it. The tests only construct
// one and pass it to nobody, so the runtime must find it through eng::Application. It has to be
// alive while the events are handled.
class CountingApp : public eng::Application {
public:
    int launched = 0, background = 0, foreground = 0;
    bool applicationDidFinishLaunching() override { return ++launched, true; }
    void applicationDidEnterBackground() override {
        ++background;
        // The application, not the runtime, stops the director here. Without this call
        // isAnimating() would stay true and the background test could not see the frames stop.
        eng::Director::get().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foreground;
        eng::Director::get().startAnimation();
    }
};

// Holds a runtime with one layer that writes down every touch and key it is given. A test calls
// start() first, as it picks the window size and options; TearDown() does the rest.
class RuntimeTest : public ::testing::Test {
protected:
    sdlrt::Runtime rt;
    // Declared after rt, so it is destroyed before it. The sink that writes here must be gone by
    // then, which TearDown() sees to.
    Lines log;
    eng::Layer* layer = nullptr;
    struct Seen {
        // 'b' for begin, 'm' for move, 'e' for end, as the three listeners in start() write them.
        char what;
        int id;
        Vec2 p;
    };
    std::vector<Seen> touches;
    std::vector<int> keys;

    // Brings up the runtime, then the log sink, then a scene with the listening layer. This is not
    // SetUp() because the window size differs from test to test.
    void start(int w, int h, const std::string& shotDir = ".", const std::function<void(sdlrt::Options&)>& more = {}) {
        sdlrt::Options o;
        o.width = w;
        o.height = h;
        o.shotDir = shotDir;
        o.vsync = false;
        // Runs after the defaults above, so a test can override any of them, and before init,
        // which reads them.
        if (more) more(o);
        ASSERT_TRUE(rt.init(o));
        // Set only after init, so what init itself logs is not in log. The lambda keeps a pointer
        // to this fixture.
        eng::setLogSink([this](eng::LogLevel, const std::string& tag, const std::string& text) {
            log.lines.push_back(tag + ": " + text);
        });
        eng::Director& d = eng::Director::get();
        d.setView(d.createView("Pebblewick"));
        layer = eng::makeNode<eng::Layer>();
        // The listeners are begin, move and end, in that order. The first also returns a bool; the
        // comma expression records the touch and then yields true.
        layer->addTouchListener(
            [this](const eng::Touch& t) {
                return touches.push_back({'b', t.id, t.location}), true;
            },
            [this](const eng::Touch& t) {
                touches.push_back({'m', t.id, t.location});
            },
            [this](const eng::Touch& t) {
                touches.push_back({'e', t.id, t.location});
            });
        layer->addKeyListener([this](int k) { keys.push_back(k); });
        d.runWithScene(eng::Scene::createWithLayer(layer));
    }
    void TearDown() override {
        // Shut down while the sink is still set, so lines logged on the way out land in a log that
        // still exists.
        rt.shutdown();
        eng::setLogSink(nullptr);  // the sink writes into this fixture
    }

    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) { return mouseEvent(type, x, y, which); }
    // SDL gives finger positions as fractions of the window, 0 to 1 with y down, not as pixels.
    // The default touch id only has to differ from SDL_MOUSE_TOUCHID, which marks a finger made up
    // from a mouse.
    static SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID f, SDL_TouchID touch = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.fingerId = f;
        e.tfinger.touchId = touch;
        return e;
    }
    // A key let go, not pressed: the runtime is expected to act on the release, and no test here
    // sends a key down.
    static SDL_Event key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = k;
        return e;
    }
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
};

}  // namespace

// The window is stretched over the 1136 x 640 design space and y is turned upwards. In an 800 x
// 600 window, pixel (x, y) becomes (x * 1136 / 800, (600 - y) * 640 / 600), so (400, 300) gives
// (568, 320). A finger at (0.25, 0.75) gives (0.25 * 1136, 0.25 * 640) = (284, 160).
TEST_F(RuntimeTest, MouseAndFingersArriveOnceEachInDesignSpace) {
    start(800, 600);  // 4:3: x and y stretch differently
    rt.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 400, 300));
    rt.handleEvent(mouse(SDL_MOUSEMOTION, 0, 600));
    rt.handleEvent(mouse(SDL_MOUSEBUTTONUP, 800, 0));
    // What a touch screen sends twice: the mouse copy of a finger, and the
    // finger copy of a mouse click, are dropped.
    rt.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    rt.handleEvent(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1, SDL_MOUSE_TOUCHID));
    rt.handleEvent(finger(SDL_FINGERDOWN, 0.25f, 0.75f, 42));
    rt.handleEvent(finger(SDL_FINGERMOTION, 0.5f, 0.5f, 42));
    rt.handleEvent(finger(SDL_FINGERUP, 1.f, 0.f, 42));
    // mouseEvent() sets the left button in the state of every motion, this one too. The runtime
    // must therefore go by the press and release it has seen, not by the event's own state.
    rt.handleEvent(mouse(SDL_MOUSEMOTION, 5, 5));  // no button down: no touch

    struct Want {
        char what;
        Vec2 p;
    } want[] = {{'b', {568, 320}}, {'m', {0, 0}},     {'e', {1136, 640}},
                {'b', {284, 160}}, {'m', {568, 320}}, {'e', {1136, 640}}};
    // Stops the test on a wrong count, since the loop below indexes want by the position in
    // touches.
    ASSERT_EQ(touches.size(), std::size(want));
    for (size_t i = 0; i < touches.size(); ++i) {
        EXPECT_EQ(touches[i].what, want[i].what) << i;
        EXPECT_NEAR(touches[i].p.x, want[i].p.x, 0.01) << i;
        EXPECT_NEAR(touches[i].p.y, want[i].p.y, 0.01) << i;
    }
    // Begin and end of one mouse drag carry the same id; that is how a listener can tell which
    // touch has ended.
    EXPECT_EQ(touches[0].id, touches[2].id);
    EXPECT_NE(touches[3].id, touches[0].id) << "a finger is its own touch";
}

TEST_F(RuntimeTest, BackKeysBecomeKeySixAndF12WritesAScreenshot) {
    std::string dir = ::testing::TempDir();
    std::string file = dir + "/pebblewick-001.png";
    // A picture left by an earlier run would let the test pass without F12 doing anything.
    std::remove(file.c_str());
    start(640, 360, dir);
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK, SDLK_a}) rt.handleEvent(key(k));
    // Four keys go in and three come out: the letter a is not passed on as a back key.
    EXPECT_EQ(keys, (std::vector<int>{eng::kKeyBack, eng::kKeyBack, eng::kKeyBack}));

    rt.handleEvent(key(SDLK_F12));
    rt.frame(1 / 60.f);  // the shot is the next frame drawn
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr) << "F12 should write " << file;
    // The picture has the window's size in pixels, not the 1136 x 640 of the design space.
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 360);
    SDL_FreeSurface(png);
    EXPECT_EQ(log.mentioning(file), 1);
}

TEST_F(RuntimeTest, MinimisedOrUnfocusedWindowIsTheBackground) {
    start(1136, 640);
    // Constructed after start() and before the first window event, so that its counters see both
    // changes.
    CountingApp app;
    eng::Director& d = eng::Director::get();
    rt.handleEvent(window(SDL_WINDOWEVENT_FOCUS_LOST));
    rt.handleEvent(window(SDL_WINDOWEVENT_MINIMIZED));  // already there: once only
    // Two events lead to one change. Counting them separately would tell the game twice that it
    // had been left.
    EXPECT_EQ(app.background, 1);
    EXPECT_FALSE(d.isAnimating());
    uint64_t frames = d.frames();
    // The runtime's frame may still be called in the background; it is the director's frame count
    // that must stand still.
    rt.frame(1 / 60.f);
    EXPECT_EQ(d.frames(), frames) << "no frames while in the background";
    rt.handleEvent(window(SDL_WINDOWEVENT_RESTORED));
    rt.handleEvent(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    // Coming back also sends two events, and again the application is told once.
    EXPECT_EQ(app.foreground, 1);
    EXPECT_TRUE(d.isAnimating());
    rt.frame(1 / 60.f);
    EXPECT_EQ(d.frames(), frames + 1);
}

// A screenshot asked for on the command line is taken at its seconds of
// play, whatever the window does before: unfocused, the game plays on until
// the picture is taken (and goes to the background after it when the run
// goes on); hidden, there is nothing to read, and one line says so. Either
// way the run never waits for the window to come back.
struct AwayCase {
    const char* name;
    bool hide;  // hidden, not only unfocused
    // Whether the run goes on after the picture or ends with it.
    bool keepRunning;
    // Whether the PNG is there afterwards. The exit code and the "no picture" line follow from it
    // too.
    bool written;
    int backgrounds;  // once the picture's frame is past
};

// Takes start(), the log and the event helpers from RuntimeTest and adds one AwayCase as the
// parameter.
class ScreenshotAwayTest : public RuntimeTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(ScreenshotAwayTest, IsTakenOnTheGamesClockOrSaidWhyNot) {
    const AwayCase& c = GetParam();
    // Both flags go into the name, so the cases write to different files: the unfocused ones end
    // in 00 and 01, the hidden one in 10.
    std::string file =
        ::testing::TempDir() + "/away-shot-" + std::to_string(c.hide) + std::to_string(c.keepRunning) + ".png";
    std::remove(file.c_str());
    start(320, 180, ".", [&](sdlrt::Options& o) {
        o.screenshot = file;
        o.screenshotAfter = 0.25;
        o.keepRunning = c.keepRunning;
    });
    CountingApp app;
    // One step with the window in front, so that the run is under way before the window goes.
    rt.step();
    if (c.hide)
        SDL_HideWindow(rt.window());
    else
        rt.handleEvent(window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(app.background, 0) << "not before the picture";
    // Ends when the run is over (step() returns false) or the application has gone to the
    // background. The limit of 600 keeps a run that waits for its window from hanging the test.
    int steps = 1;
    while (steps < 600 && rt.step() && app.background == 0) ++steps;
    // At 60 frames a second, 0.25 seconds is about 15 steps, so 60 leaves ample room and still
    // catches a run that waits.
    EXPECT_LT(steps, 60) << "the run waited";
    EXPECT_EQ(app.background, c.backgrounds);
    SDL_Surface* png = IMG_Load(file.c_str());
    EXPECT_EQ(png != nullptr, c.written);
    if (png) SDL_FreeSurface(png);
    // A run that was asked for a picture and could not take it ends with exit code 1, so a script
    // can tell.
    EXPECT_EQ(rt.exitCode(), c.written ? 0 : 1);
    // The text stops after "at " because the time that follows it is not checked.
    EXPECT_EQ(log.mentioning("no picture for " + file + ": the window is hidden or minimised at "), c.written ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Away, ScreenshotAwayTest,
                         ::testing::Values(AwayCase{"Unfocused", false, false, true, 0},
                                           AwayCase{"UnfocusedRunningOn", false, true, true, 1},
                                           AwayCase{"Hidden", true, false, false, 0}),
                         [](const ::testing::TestParamInfo<AwayCase>& i) { return std::string(i.param.name); });

// Each row is one command line. It is either refused, with the exact message to expect, or taken,
// and then check names the branch below that looks at the resulting options.
TEST(OptionsTest, CommandLineIsCheckedAndUnderstood) {
    struct Case {
        std::vector<std::string> args;
        const char* refusal;  // "" when the options are taken
        const char* check;
    } cases[] = {
        {{"--seed", "42"}, "", "seed"},
        {{"--seed", "x"}, "pebblewick: --seed: 'x' is not a whole number", ""},
        {{"--window", "1024x768"}, "", "window"},
        {{"--window", "1024"}, "pebblewick: --window: '1024' is not WIDTHxHEIGHT, for example 1024x768", ""},
        {{"--window", "8x768"}, "pebblewick: --window: '8x768' is out of range (16 to 16384 each way)", ""},
        {{"--frames", "0"}, "pebblewick: --frames: '0' is out of range (at least 1)", ""},
        {{"--frames", "10"}, "", "frames"},
        {{"--screenshot", "a.png", "1.5"}, "", "shot"},
        {{"--screenshot", "a.png"}, "pebblewick: --screenshot: needs 2 values (FILE SECONDS)", ""},
        {{"--screenshot", "a.png", "-1"}, "pebblewick: --screenshot: '-1' is out of range (at least 0)", ""},
        {{"--record", "frames", "6.5"}, "", "record"},
        {{"--record", "frames", "0"}, "pebblewick: --record: '0' is out of range (more than 0)", ""},
        {{"--record", "", "1"}, "pebblewick: --record: '' is not a folder", ""},
        {{"--record", "frames"}, "pebblewick: --record: needs 2 values (DIR SECONDS)", ""},
        // The game's own options are the program's to add.
        {{"--scene", "Level_1"}, "pebblewick: --scene: unknown option (--help lists the options)", ""},
        {{"--stats", "--fast"}, "", "stats"},
        {{"--no-vsync", "--keep-running", "--shots", "/tmp"}, "", "flags"},
        {{"--renderer", "sdl"}, "", "sdl"},
        {{"--renderer", "vulkan"}, "pebblewick: --renderer: 'vulkan' is not one of gl, sdl", ""},
        {{"--renderer"}, "pebblewick: --renderer: needs a value (gl|sdl)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // New options and a new parser for each row, so that nothing set by one row reaches the
        // next.
        sdlrt::Options o;
        eng::CommandLine cl("pebblewick", "");
        // Ties the parser to o: read() is given only the arguments, yet its values turn up in o.
        // So o is declared first and outlives cl.
        sdlrt::addOptions(cl, o);
        auto outcome = cl.read(c.args);
        if (*c.refusal) {
            EXPECT_EQ(outcome, eng::CommandLine::Outcome::Refused);
            // The whole message is compared, so a change of wording in the parser has to be made
            // in the table as well.
            EXPECT_EQ(cl.said(), c.refusal);
            continue;
        }
        ASSERT_EQ(outcome, eng::CommandLine::Outcome::Run) << cl.said();
        std::string k = c.check;
        if (k == "seed") {
            EXPECT_TRUE(o.seeded && o.seed == 42);
        } else if (k == "window") {
            EXPECT_TRUE(o.width == 1024 && o.height == 768);
        } else if (k == "frames") {
            EXPECT_EQ(o.frames, 10);
        } else if (k == "shot") {
            EXPECT_TRUE(o.screenshot == "a.png" && o.screenshotAfter == 1.5);
        } else if (k == "record") {
            EXPECT_TRUE(o.recordDir == "frames" && o.recordFor == 6.5);
        } else if (k == "stats") {
            // Playing fast does not by itself switch on the fixed step; the two are separate
            // options.
            EXPECT_TRUE(o.stats && o.fast && !o.fixedStep);
        } else if (k == "flags") {
            EXPECT_TRUE(!o.vsync && o.keepRunning && o.shotDir == "/tmp");
        } else if (k == "sdl") {
            EXPECT_EQ(o.renderer, "sdl");
        }
    }
    // Options no parser has touched: OpenGL is the first choice and the random seed is not fixed.
    sdlrt::Options defaults;
    EXPECT_EQ(defaults.renderer, "gl");
    EXPECT_FALSE(defaults.seeded);
}

// Starts a whole runtime for each pair of asked-for renderer and video driver, then checks which
// renderer it got, how often it reported falling back, and that a picture really comes out.
TEST(RendererChoiceTest, OpenGlEs2DrawsWhereItCanAndSdlsRendererTakesOverWhereItCannot) {
    struct Case {
        const char* option;
        const char* videoDriver;  // dummy: no OpenGL at all
        const char* want;
        int fallbackLines;
    } cases[] = {
        {"gl", "offscreen", "gl", 0},
        {"sdl", "offscreen", "sdl", 0},
        {"gl", "dummy", "sdl", 1},
    };
    // Copied into a string, because the setenv calls below may overwrite what getenv points to.
    std::string before = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    for (const Case& c : cases) {
        // Must come before init: SDL looks at this variable when its video part starts.
        setenv("SDL_VIDEODRIVER", c.videoDriver, 1);
        sdlrt::Options o;
        o.width = 320;
        o.height = 180;
        o.vsync = false;
        o.renderer = c.option;
        sdlrt::Runtime rt;
        ::testing::internal::CaptureStderr();
        bool started = rt.init(o);
        // Ends the capture before anything is asserted, so the text can go into the failure
        // messages.
        std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started) << c.option << " on " << c.videoDriver << ": " << err;
        EXPECT_STREQ(rt.renderer()->name(), c.want) << c.option << " on " << c.videoDriver;
        int lines = 0;
        // Counts how often the message occurs, searching again from one character past each find.
        // When it is not there the body never runs and lines stays 0.
        for (size_t at = err.find("OpenGL ES 2 cannot draw here"); at != std::string::npos;
             at = err.find("OpenGL ES 2 cannot draw here", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.fallbackLines) << err;

        // Whichever draws, a frame shows.
        eng::Director& d = eng::Director::get();
        d.setView(d.createView("Pebblewick"));
        eng::Layer* layer = eng::makeNode<eng::Layer>();
        // The sprite gets only a raw pointer. The test owns the texture, which lives to the end of
        // the loop body and so outlasts the frame, the read-back and the shutdown.
        auto pixels = std::make_unique<eng::Texture>(eng::TextureKind::Image, "red", 4, 4);
        SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(red, nullptr, 0xffff0000);
        pixels->setSurface(red);
        eng::Sprite* s = eng::Sprite::createWithTexture(pixels.get());
        s->setPosition(568, 320);
        // 4 pixels times 100 make a square 400 design units wide around the centre. In a 320 x 180
        // window that is about 112 pixels each way, so the middle pixel lies well inside it.
        s->setScale(100);
        layer->addChild(s);
        d.runWithScene(eng::Scene::createWithLayer(layer));
        rt.frame(1 / 60.f);
        SDL_Surface* shot = rt.renderer()->readPixels();
        ASSERT_NE(shot, nullptr);
        // The pitch is in bytes and a pixel has four, so pitch / 4 is the step from row to row. At
        // 320 x 180 this reads row 90, column 160.
        uint32_t middle = static_cast<uint32_t*>(shot->pixels)[(shot->h / 2) * (shot->pitch / 4) + shot->w / 2];
        // The mask drops the top byte, so only the colour is compared and not the alpha.
        EXPECT_EQ(middle & 0xffffff, 0xff0000u) << c.option << " on " << c.videoDriver;
        SDL_FreeSurface(shot);
        // The next case needs SDL started afresh, or its video driver would not take effect.
        rt.shutdown();
    }
    setenv("SDL_VIDEODRIVER", before.c_str(), 1);
}

// With no display to reach (none named, or an X server that would not take
// the connection) SDL starts drawing off-screen: the game would play on with
// nothing on the screen. It says so and does not start, unless off-screen
// drawing was asked for.
TEST(DisplayTest, WithNoDisplayTheRuntimeSaysSoRatherThanPlayingUnseen) {
    struct Saved {
        const char* name;
        std::string value;
        // Tells a variable that was not set from one set to nothing, so that each can be put back
        // as it was.
        bool was;
    } saved[] = {{"SDL_VIDEODRIVER", "", false}, {"DISPLAY", "", false}, {"WAYLAND_DISPLAY", "", false}};
    // Values are copied before anything is changed, since the environment may reuse the memory
    // behind them.
    for (Saved& v : saved)
        if (const char* now = std::getenv(v.name)) v.value = now, v.was = true;
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    struct Case {
        const char* videoDriver;  // nullptr: none asked for
        // The upper-case row checks that the driver's name is compared without regard to case, so
        // OFFSCREEN also counts as asking for it.
        bool starts;
    } cases[] = {{nullptr, false}, {"offscreen", true}, {"OFFSCREEN", true}};
    for (const Case& c : cases) {
        if (c.videoDriver)
            setenv("SDL_VIDEODRIVER", c.videoDriver, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        std::string asked = c.videoDriver ? c.videoDriver : "no driver";
        sdlrt::Options o;
        o.width = 320;
        o.height = 180;
        o.vsync = false;
        sdlrt::Runtime rt;
        ::testing::internal::CaptureStderr();
        bool started = rt.init(o);
        std::string err = ::testing::internal::GetCapturedStderr();
        // Null when SDL has no video driver running, as after a failed start, hence the check for
        // it below.
        const char* driver = SDL_GetCurrentVideoDriver();
        // With no driver named, SDL may still find a real screen that needs neither X nor Wayland.
        // Then there is a display, and the case cannot be tried on this machine.
        if (!c.videoDriver && started && driver && SDL_strcasecmp(driver, "offscreen") != 0 &&
            SDL_strcasecmp(driver, "dummy") != 0) {
            rt.shutdown();
            GTEST_SKIP() << "this machine has a screen without a display server: " << driver;
        }
        EXPECT_EQ(started, c.starts) << asked << ": " << err;
        // Compares two truths: the message has to appear when the runtime does not start, and must
        // not appear when it does.
        EXPECT_EQ(err.find("no display to show the window on (DISPLAY not set)") != std::string::npos, !c.starts)
            << asked << ": " << err;
        // Reached after a refused start as well, so shutdown() has to cope with an init() that
        // returned false.
        rt.shutdown();
    }
    for (const Saved& v : saved)
        if (v.was)
            setenv(v.name, v.value.c_str(), 1);
        else
            unsetenv(v.name);
}

TEST_F(RuntimeTest, HostCallsEachWriteOneLineNamingTheMethod) {
    start(640, 360);
    eng::Host* h = eng::Director::get().host();
    ASSERT_NE(h, nullptr);
    const char* methods[] = {"bannerEnabled", "HideBanner",   "showInterstitial",
                             "OpenMoreGame",  "openRateGame", "BackButtonClicked"};
    // All calls are made before any line is counted. A line that named another method too, or a
    // call logged twice, would give 2 instead of 1.
    for (const char* m : methods) h->callStaticVoid("org/pebblewick/game/AppActivity", m, "()V");
    for (const char* m : methods) EXPECT_EQ(log.mentioning(std::string("host: ") + m), 1) << m;
}

TEST_F(RuntimeTest, MissingOrBrokenAssetsLogOneLineNamingTheFileAndTheGameGoesOn) {
    start(640, 360);
    rt.audio()->openNow();  // a broken sound shows when the open device decodes it
    std::string dir = ::testing::TempDir();
    // Writes a file of plain text under the given name and returns its path. The stream is a
    // temporary that closes at the end of its statement, so the text is on disk before the path is
    // used.
    auto junk = [&](const std::string& name) {
        std::ofstream(dir + "/" + name) << "this is not what the name says";
        return dir + "/" + name;
    };
    std::string brokenPng = junk("broken_picture.png"), brokenMp3 = junk("broken_sound.mp3"),
                brokenTtf = junk("broken_font.ttf");
    // Fewer than the 12 bytes the mixer reads first: it once failed on
    // them without closing what it was given.
    std::string shortMp3 = dir + "/short_sound.mp3";
    // The length is given because the data holds zero bytes: without it the string would end after
    // the first four. Binary mode keeps the bytes as they are.
    std::ofstream(shortMp3, std::ios::binary) << std::string("\xff\xfb\x90\x64\0\0\0\0", 8);
    eng::Director& d = eng::Director::get();
    eng::Node* root = d.getRunningScene();
    for (int round = 0; round < 2; ++round) {
        // Asked for twice: still one line each.
        eng::Sprite* s1 = eng::Sprite::create("no_such_picture.png");
        eng::Sprite* s2 = eng::Sprite::create(brokenPng);
        // Either answer is accepted for a picture that cannot be loaded, a sprite or null. The
        // labels below are added without a check, so a label is expected even when its font is
        // unusable.
        if (s1) root->addChild(s1);
        if (s2) root->addChild(s2);
        eng::Label* l1 = eng::Label::create("hello", "no_such_font.ttf", 30);
        eng::Label* l2 = eng::Label::create("hello", brokenTtf, 30);
        root->addChild(l1);
        root->addChild(l2);
        d.audio().playEffect("no_such_sound.mp3");
        d.audio().playEffect(brokenMp3);
        d.audio().playEffect(shortMp3);
        d.audio().playBackgroundMusic("no_such_music.mp3", true);
        // What another call left behind is no reason for the next one.
        SDL_SetError("a leftover of another call");
        // Draws what was added, so that a failure which only shows on drawing is logged in this
        // round. The leftover error is set just before, and none of these lines may quote it.
        rt.frame(1 / 60.f);
    }
    for (const char* name : {"no_such_picture.png", "broken_picture.png", "no_such_font.ttf", "broken_font.ttf",
                             "no_such_sound.mp3", "broken_sound.mp3", "short_sound.mp3", "no_such_music.mp3"})
        EXPECT_EQ(log.mentioning(name), 1) << name << " should be named in exactly one line";
    // The reason and the size are given as well: the 8 is the length of the file written above.
    EXPECT_EQ(log.mentioning("short_sound.mp3: sound cannot be decoded: no MPEG audio frames in its 8 bytes"), 1);
    EXPECT_EQ(log.mentioning("leftover"), 0);
    // One frame for each of the two rounds: the broken files did not stop the game from drawing.
    EXPECT_GE(d.frames(), 2u);
}
