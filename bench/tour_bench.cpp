// The whole-game tour in the desktop runtime, measured: the game launched in
// an off-screen window (OpenGL on the machine's driver), every menu item
// opened from the home scene and its activity played to the end by the
// autoplayer (no mistakes), back home, all in one process. Every frame is
// 1/60 s of play and runs as fast as it goes.
//
// Printed per activity: the time to build it when its menu item is tapped,
// the worst frame while the menu fades into it, and for its first and its
// last question the median frame CPU time, the worst draw calls and quads
// and the median of the quads made afresh (moving or changed; the others are
// still, copied from the frame before);
// then resident memory over the tour, the part of it that is the GL
// driver's own libraries, where it is (libraries, heap, anonymous
// mappings) with the window alone, at home and at the end, and the first
// home frame of a fresh process.
//
//   taskset -c 0,1 build/bench/tour_bench [--json] [--window WxH]
//
// The window is 1136 x 640 unless --window says otherwise: a software GL
// driver spends most of the tour's time filling pixels, which a smaller
// window cuts without changing the engine's work (the same quads, the same
// draw calls), so a smaller window is there for quicker runs.
//
// Frame CPU is the main thread's CPU time for the engine's frame: timers,
// actions, building the quads and handing them to the GPU (not the
// driver's drawing on its own threads).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/director.h"
#include "engine/label.h"
#include "platform/headless/inspect.h"
#include "platform/sdl/sdl_runtime.h"
#include "platform/sdl/sdl_stats.h"
#include "tools/autoplay/Tour.h"
#include "tools/autoplay/WindowDriver.h"

namespace {

// The frames of one question of an activity.
struct Question {
    std::string key;
    sdlrt::FrameStats frames;
    std::vector<int> fresh;  // per frame, the quads made afresh (the others are still, copied)
    int medianFresh() const {
        std::vector<int> v = fresh;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
};

struct Frame {
    int key;    // into Stop::keys: the progress counter, or the number of the move being looked for
    int moves;  // right moves made before it
    float cpuMs;
    int calls, quads, fresh;
};

struct Stop {
    std::string scene;
    int category = 0, item = 0;
    double buildMs = 0;        // the tap on the menu item: the activity is built
    double switchWorstMs = 0;  // the worst frame of the fade into it
    int switchCalls = 0;       // and its most draw calls
    // The activity's frames while it is played, given up once it is summed
    // up: the benchmark's own records are no part of the memory it measures.
    std::vector<std::string> keys;
    std::vector<Frame> frames;
    double rssAfter = 0;
    // Once played: its first and last question, and its most draw calls.
    Question first, last;
    bool played = false;
    int worstCalls = 0;

    void summarise() {
        std::vector<Question> q = questions();
        if (!q.empty()) {
            first = q.front();
            last = q.back();
            played = true;
        }
        worstCalls = switchCalls;
        for (const Frame& f : frames) worstCalls = std::max(worstCalls, f.calls);
        std::vector<Frame>().swap(frames);
        std::vector<std::string>().swap(keys);
    }

private:
    // The frames split by question; those after the last right move (the
    // praise, the shower and the popup) belong to none.
    std::vector<Question> questions() const {
        std::vector<Question> q;
        int lastMove = 0;
        for (const Frame& f : frames) lastMove = std::max(lastMove, f.moves);
        for (const Frame& f : frames) {
            if (f.moves == lastMove && lastMove > 0) break;
            if (q.empty() || q.back().key != keys[size_t(f.key)]) q.push_back({keys[size_t(f.key)], {}, {}});
            q.back().frames.add(f.cpuMs, f.calls, f.quads);
            q.back().fresh.push_back(f.fresh);
        }
        return q;
    }
};

// The progress counter ("3/20") of the running activity, or "" without one.
std::string counterText(eng::Node* scene) {
    for (eng::Node* n : headless::allNodes(scene))
        if (auto* l = dynamic_cast<eng::Label*>(n); l && l->getString().find('/') != std::string::npos)
            return l->getString();
    return "";
}

class BenchDriver : public autoplay::WindowDriver {
public:
    explicit BenchDriver(sdlrt::Runtime& rt) : WindowDriver(rt), rt_(rt) {}
    std::vector<Stop> stops;
    bool inActivity = false;
    int rightMoves = 0;

    void touchUp(eng::Vec2 p) override {
        std::string before = sceneName();
        Uint64 t0 = SDL_GetPerformanceCounter();
        WindowDriver::touchUp(p);
        double ms = double(SDL_GetPerformanceCounter() - t0) * 1000.0 / double(SDL_GetPerformanceFrequency());
        if (sceneName() != before && before == "Level_1" && sceneName() != "HelloWorld") {
            Stop s;
            s.scene = sceneName();
            s.category = STORE_LEVEL;
            s.buildMs = ms;
            stops.push_back(s);
            switching_ = true;
            inActivity = true;
            rightMoves = 0;
        } else if (sceneName() != before) {
            inActivity = false;
        }
    }

    void frameDone() {
        if (stops.empty() || !inActivity) return;
        Stop& s = stops.back();
        eng::Director& d = eng::Director::get();
        if (switching_) {
            s.switchWorstMs = std::max(s.switchWorstMs, rt_.lastFrameMs());
            s.switchCalls = std::max(s.switchCalls, rt_.renderer()->stats().drawCalls);
            if (!d.isInTransition()) switching_ = false;
            return;
        }
        std::string counter = counterText(scene());
        std::string key = counter.empty() ? "move " + std::to_string(rightMoves + 1) : counter;
        const sdlrt::ScreenRenderer::Stats& st = rt_.renderer()->stats();
        if (s.keys.empty() || s.keys.back() != key) s.keys.push_back(key);
        s.frames.push_back({int(s.keys.size()) - 1, rightMoves, float(rt_.lastFrameMs()), st.drawCalls, st.quads,
                            int(d.lastFrame().freshQuads)});
    }

private:
    sdlrt::Runtime& rt_;
    bool switching_ = false;
};

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The real program started afresh five times in a 1136 x 640 window: the
// median of its first home frame, in milliseconds after it started, and of
// its resident memory once the home scene has been up for four seconds.
void freshStarts(const char* program, double& firstFrameMs, double& homeRssMb) {
    std::vector<double> first, rss;
    for (int i = 0; i < 5; ++i) {
        std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} '") +
                          program + "' --stats --frames 240 --no-vsync 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) break;
        char line[512];
        double lastRss = -1;
        while (std::fgets(line, sizeof line, p)) {
            double ms = 0;
            if (std::sscanf(line, "{\"first_frame_ms\":%lf", &ms) == 1) first.push_back(ms);
            if (const char* r = std::strstr(line, "\"rss_mb\":")) lastRss = std::atof(r + 9);
        }
        pclose(p);
        rss.push_back(lastRss);
    }
    firstFrameMs = median(first);
    homeRssMb = median(rss);
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    int width = 1136, height = 640;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--json") {
            json = true;
        } else if (a == "--window" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2 &&
                   width >= 16 && height >= 16) {
            ++i;
        } else {
            std::fprintf(stderr, "usage: tour_bench [--json] [--window WxH]\n");
            return 2;
        }
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    double firstFrame = 0, homeRssFull = 0;
    freshStarts(PEBBLEWICK_PROGRAM, firstFrame, homeRssFull);

    sdlrt::Options opts;
    opts.seeded = true;
    opts.seed = 11;
    opts.fixedStep = true;
    opts.fast = true;
    opts.vsync = false;
    opts.width = width;
    opts.height = height;
    game::nativeInit();
    sdlrt::Runtime rt;
    if (!rt.init(opts)) return 1;
    game::resetSharedState();
    double rssWindow = sdlrt::residentMb();
    sdlrt::MemoryBreakdown memWindow = sdlrt::memoryBreakdown();
    eng::Application* app = eng::Application::getInstance();
    if (!app || !app->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "tour_bench: the game did not start\n");
        return 1;
    }
    BenchDriver d(rt);
    d.afterFrame = [&d] { d.frameDone(); };
    d.onRightMove = [&d] { ++d.rightMoves; };
    d.advance(3.0);
    double rssHome = sdlrt::residentMb();
    double driverHome = sdlrt::glDriverLibrariesMb();
    sdlrt::MemoryBreakdown memHome = sdlrt::memoryBreakdown();
    long long pagesHome = rt.renderer()->textures().atlas().pagePixels();
    autoplay::TourResult t = autoplay::tour(d, 0, 900, [&d](const autoplay::StopResult& s) {
        if (d.stops.empty()) return;
        d.stops.back().item = s.stop.item;
        d.stops.back().summarise();
        d.stops.back().rssAfter = sdlrt::residentMb();
        std::fprintf(stderr, "tour_bench: %s (%d.%d) played, %.0f s of play\n", s.stop.scene, s.stop.category,
                     s.stop.item, d.now());
    });
    d.advance(3.0);
    double rssEnd = sdlrt::residentMb();
    double driverEnd = sdlrt::glDriverLibrariesMb();
    sdlrt::MemoryBreakdown memEnd = sdlrt::memoryBreakdown();
    if (!t.failure.empty()) std::fprintf(stderr, "tour_bench: %s\n", t.failure.c_str());

    if (!json)
        std::printf("%-10s %4s %8s %8s | %9s %9s %6s | %5s %5s %5s | %6s %6s | %6s %6s | %7s\n", "scene", "item",
                    "build", "switch", "first_cpu", "last_cpu", "ratio", "first", "last", "worst", "first", "last",
                    "first", "last", "rss");
    if (!json)
        std::printf("%-10s %4s %8s %8s | %9s %9s %6s | %5s %5s %5s | %6s %6s | %6s %6s | %7s\n", "", "", "ms", "ms",
                    "ms", "ms", "", "calls", "calls", "calls", "quads", "quads", "fresh", "fresh", "MB");
    int worstCalls = 0;
    double worstRatio = 0, worstBuild = 0, worstSwitch = 0;
    for (Stop& s : d.stops) {
        if (!s.frames.empty()) s.summarise();  // the last one, if the tour stopped in it
        if (!s.played) continue;
        const Question& first = s.first;
        const Question& last = s.last;
        int calls = s.worstCalls;
        worstCalls = std::max(worstCalls, calls);
        double ratio = first.frames.medianMs() > 0 ? last.frames.medianMs() / first.frames.medianMs() : 0;
        worstRatio = std::max(worstRatio, ratio);
        worstBuild = std::max(worstBuild, s.buildMs);
        worstSwitch = std::max(worstSwitch, s.switchWorstMs);
        if (json) {
            std::printf(
                "{\"scene\":\"%s\",\"category\":%d,\"item\":%d,\"build_ms\":%.2f,\"switch_worst_ms\":%.2f,"
                "\"first\":\"%s\",\"first_cpu_ms\":%.4f,\"first_calls\":%d,\"first_quads\":%d,\"last\":\"%s\","
                "\"last_cpu_ms\":%.4f,\"last_calls\":%d,\"last_quads\":%d,\"first_fresh_quads\":%d,"
                "\"last_fresh_quads\":%d,\"worst_calls\":%d,\"rss_mb\":%.1f}\n",
                s.scene.c_str(), s.category, s.item, s.buildMs, s.switchWorstMs, first.key.c_str(),
                first.frames.medianMs(), first.frames.worstDrawCalls(), first.frames.worstQuads(), last.key.c_str(),
                last.frames.medianMs(), last.frames.worstDrawCalls(), last.frames.worstQuads(), first.medianFresh(),
                last.medianFresh(), calls, s.rssAfter);
        } else {
            std::printf("%-10s %d.%-2d %8.2f %8.2f | %9.4f %9.4f %6.2f | %5d %5d %5d | %6d %6d | %6d %6d | %7.1f\n",
                        s.scene.c_str(), s.category, s.item, s.buildMs, s.switchWorstMs, first.frames.medianMs(),
                        last.frames.medianMs(), ratio, first.frames.worstDrawCalls(), last.frames.worstDrawCalls(),
                        calls, first.frames.worstQuads(), last.frames.worstQuads(), first.medianFresh(),
                        last.medianFresh(), s.rssAfter);
        }
    }
    // Where the memory is: the window alone, the home scene, the end of the tour.
    for (auto [when, m] : {std::pair{"window", &memWindow}, {"home", &memHome}, {"end", &memEnd}})
        std::printf("{\"memory\":\"%s\",%s\n", when, m->json().c_str() + 1);
    std::printf(
        "{\"tour\":%s,\"activities\":%zu,\"first_home_frame_ms\":%.0f,\"rss_home_full_window_mb\":%.1f,"
        "\"rss_window_only_mb\":%.1f,"
        "\"rss_home_mb\":%.1f,\"rss_end_mb\":%.1f,\"gl_driver_libraries_mb\":%.1f,\"gl_driver_libraries_end_mb\":%.1f,"
        "\"atlas_pixels_home\":%lld,\"worst_draw_calls\":%d,\"worst_last_to_first\":%.2f,\"worst_build_ms\":%.2f,"
        "\"worst_switch_frame_ms\":%.2f,\"window\":\"%dx%d\",\"renderer\":\"%s\"}\n",
        t.failure.empty() ? "true" : "false", d.stops.size(), firstFrame, homeRssFull, rssWindow, rssHome, rssEnd,
        driverHome, driverEnd, pagesHome, worstCalls, worstRatio, worstBuild, worstSwitch, width, height,
        rt.renderer()->name());
    return t.failure.empty() ? 0 : 1;
}
