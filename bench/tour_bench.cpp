// The whole-game tour in the desktop runtime, measured: the game launched in
// an off-screen window (OpenGL on the machine's driver), every menu item
// opened from the home scene and its activity played to the end by the
// autoplayer (no mistakes), back home, all in one process. Every frame is
// 1/60 s of play and runs as fast as it goes.
//
// Printed per activity: the time to build it when its menu item is tapped,
// the worst frame while the menu fades into it and its worst frame after
// (the popup at its end among them), and for its first, second,
// middle and last question, each over the same window of frames from the
// start of the question, the median frame CPU time, the worst draw calls
// and quads and the median of the quads made afresh (moving or changed; the
// others are still, copied from the frame before); then resident memory
// over the tour, the part of it that is the GL driver's own libraries,
// where it is (libraries, heap, anonymous mappings) with the window alone,
// at home and at the end, and the first home frame of a fresh process.
//
// A question starts with the frame after the right move that answered the
// question before (with that answer's sparkles and praise), the first one
// with the first frame after the fade (before any answer), and ends with its
// own last right move. Every question of an activity is measured over as
// many frames from its start as its shortest question has, at most a
// second's: the first question against the second tells what the very first
// one lacks (an answer before it), the second against the middle and the
// last what grows with play.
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
#include "autoplay/Tour.h"
#include "engine/command_line.h"
#include "engine/director.h"
#include "engine/label.h"
#include "platform/headless/inspect.h"
#include "platform/sdl/sdl_runtime.h"
#include "platform/sdl/sdl_stats.h"
#include "platform/sdl/window_driver.h"

namespace {

struct Frame {
    int key;    // into Stop::keys: the progress counter, or the number of the move being looked for
    int moves;  // right moves made before it
    float cpuMs;
    int calls, quads, fresh;
};

// One question's window of frames, summed up.
struct Question {
    std::string key;
    int frames = 0;  // in the whole question
    sdlrt::FrameStats window;
    int medianFresh = 0;
};

// The longest window of frames a question is measured over: a second.
constexpr size_t kMostWindow = 60;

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
    // Once played: its first, second, middle and last question, the frames
    // each was measured over, and its most draw calls.
    Question first, second, middle, last;
    size_t questionCount = 0, window = 0;
    bool played = false;
    int worstCalls = 0;
    double worstMs = 0;  // its worst frame after the fade, the popup at the end among them

    void summarise() {
        std::vector<std::vector<Frame>> q = questions();
        if (!q.empty()) {
            window = kMostWindow;
            for (const std::vector<Frame>& f : q) window = std::min(window, f.size());
            first = measured(q.front());
            second = measured(q[std::min<size_t>(1, q.size() - 1)]);
            middle = measured(q[q.size() / 2]);
            last = measured(q.back());
            questionCount = q.size();
            played = true;
        }
        worstCalls = switchCalls;
        for (const Frame& f : frames) {
            worstCalls = std::max(worstCalls, f.calls);
            worstMs = std::max(worstMs, double(f.cpuMs));
        }
        std::vector<Frame>().swap(frames);
        std::vector<std::string>().swap(keys);
    }

private:
    // The frames split by question: a question ends with the right move
    // after which the key first shows the next one (the counter goes on
    // when the praise is over), and the next starts with the frame after
    // that move. Those after the last right move (the praise, the shower
    // and the popup) belong to none.
    std::vector<std::vector<Frame>> questions() const {
        std::vector<std::vector<Frame>> q;
        int lastMove = 0;
        for (const Frame& f : frames) lastMove = std::max(lastMove, f.moves);
        if (lastMove == 0) return q;
        // The right moves made by the end of each question.
        std::vector<int> ends;
        for (size_t i = 1; i < frames.size(); ++i)
            if (frames[i].key != frames[i - 1].key && frames[i].moves > (ends.empty() ? 0 : ends.back()))
                ends.push_back(frames[i].moves);
        if (ends.empty() || ends.back() < lastMove) ends.push_back(lastMove);
        size_t k = 0;
        for (const Frame& f : frames) {
            if (f.moves >= lastMove) break;
            while (f.moves >= ends[k]) ++k;
            if (q.size() <= k) q.resize(k + 1);
            q[k].push_back(f);
        }
        q.erase(std::remove_if(q.begin(), q.end(), [](const std::vector<Frame>& f) { return f.empty(); }), q.end());
        return q;
    }

    Question measured(const std::vector<Frame>& f) const {
        Question m;
        m.key = keys[size_t(f.back().key)];  // what it showed when it was answered
        m.frames = int(f.size());
        std::vector<int> fresh;
        for (size_t i = 0; i < window && i < f.size(); ++i) {
            m.window.add(f[i].cpuMs, f[i].calls, f[i].quads);
            fresh.push_back(f[i].fresh);
        }
        std::sort(fresh.begin(), fresh.end());
        m.medianFresh = fresh.empty() ? 0 : fresh[fresh.size() / 2];
        return m;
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
    sdlrt::Options opts;
    eng::CommandLine cl(
        "tour_bench",
        "Plays the whole tour in an off-screen window and prints, per activity, its build time, the "
        "worst frame of the fade into it, its first, second, middle and last question's frame cost, and "
        "memory over the tour.");
    cl.flag("--json", "one JSON line per activity instead of the table", json);
    sdlrt::addWindowOption(cl, opts);
    if (auto code = cl.parse(argc, argv)) return *code;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    double firstFrame = 0, homeRssFull = 0;
    freshStarts(PEBBLEWICK_PROGRAM, firstFrame, homeRssFull);

    opts.seeded = true;
    opts.seed = 11;
    opts.fixedStep = true;
    opts.fast = true;
    opts.vsync = false;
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

    if (!json) {
        std::printf(
            "%-10s %4s %6s %6s %6s | %3s %3s | %6s %6s %6s %6s | %5s %5s | %5s | %5s %5s %5s %5s | %5s %5s %5s %5s | "
            "%6s\n",
            "scene", "item", "build", "switch", "worst", "qs", "win", "first", "2nd", "middle", "last", "last/",
            "last/", "most", "first", "2nd", "mid", "last", "first", "2nd", "mid", "last", "rss");
        std::printf(
            "%-10s %4s %6s %6s %6s | %3s %3s | %6s %6s %6s %6s | %5s %5s | %5s | %5s %5s %5s %5s | %5s %5s %5s %5s | "
            "%6s\n",
            "", "", "ms", "ms", "ms", "", "fr", "us", "us", "us", "us", "first", "2nd", "calls", "quads", "quads",
            "quads", "quads", "fresh", "fresh", "fresh", "fresh", "MB");
    }
    int worstCalls = 0;
    double worstToFirst = 0, worstToSecond = 0, worstBuild = 0, worstSwitch = 0;
    for (Stop& s : d.stops) {
        if (!s.frames.empty()) s.summarise();  // the last one, if the tour stopped in it
        if (!s.played) continue;
        const Question* q[] = {&s.first, &s.second, &s.middle, &s.last};
        int calls = s.worstCalls;
        worstCalls = std::max(worstCalls, calls);
        auto us = [](const Question* m) { return m->window.medianMs() * 1000; };
        auto toLast = [&s](const Question& m) {
            return m.window.medianMs() > 0 ? s.last.window.medianMs() / m.window.medianMs() : 0;
        };
        worstToFirst = std::max(worstToFirst, toLast(s.first));
        worstToSecond = std::max(worstToSecond, toLast(s.second));
        worstBuild = std::max(worstBuild, s.buildMs);
        worstSwitch = std::max(worstSwitch, s.switchWorstMs);
        if (json) {
            std::string fields;
            const char* names[] = {"first", "second", "middle", "last"};
            for (size_t i = 0; i < 4; ++i) {
                const char* n = names[i];
                char buf[256];
                std::snprintf(buf, sizeof buf,
                              ",\"%s\":\"%s\",\"%s_frames\":%d,\"%s_cpu_ms\":%.4f,\"%s_calls\":%d,\"%s_quads\":%d,"
                              "\"%s_fresh_quads\":%d",
                              n, q[i]->key.c_str(), n, q[i]->frames, n, q[i]->window.medianMs(), n,
                              q[i]->window.worstDrawCalls(), n, q[i]->window.worstQuads(), n, q[i]->medianFresh);
                fields += buf;
            }
            std::printf(
                "{\"scene\":\"%s\",\"category\":%d,\"item\":%d,\"build_ms\":%.2f,\"switch_worst_ms\":%.2f,\"worst_"
                "frame_ms\":%.2f,"
                "\"questions\":%zu,\"window_frames\":%zu%s,\"worst_calls\":%d,\"rss_mb\":%.1f}\n",
                s.scene.c_str(), s.category, s.item, s.buildMs, s.switchWorstMs, s.worstMs, s.questionCount, s.window,
                fields.c_str(), calls, s.rssAfter);
        } else {
            std::printf(
                "%-10s %d.%-2d %6.2f %6.2f %6.2f | %3zu %3zu | %6.1f %6.1f %6.1f %6.1f | %5.2f %5.2f | %5d | %5d %5d "
                "%5d %5d "
                "| %5d %5d %5d %5d | %6.1f\n",
                s.scene.c_str(), s.category, s.item, s.buildMs, s.switchWorstMs, s.worstMs, s.questionCount, s.window,
                us(q[0]), us(q[1]), us(q[2]), us(q[3]), toLast(s.first), toLast(s.second), calls,
                q[0]->window.worstQuads(), q[1]->window.worstQuads(), q[2]->window.worstQuads(),
                q[3]->window.worstQuads(), q[0]->medianFresh, q[1]->medianFresh, q[2]->medianFresh, q[3]->medianFresh,
                s.rssAfter);
        }
    }
    // Where the memory is: the window alone, the home scene, the end of the tour.
    for (auto [when, m] : {std::pair{"window", &memWindow}, {"home", &memHome}, {"end", &memEnd}})
        std::printf("{\"memory\":\"%s\",%s\n", when, m->json().c_str() + 1);
    std::printf(
        "{\"tour\":%s,\"activities\":%zu,\"first_home_frame_ms\":%.0f,\"rss_home_full_window_mb\":%.1f,"
        "\"rss_window_only_mb\":%.1f,"
        "\"rss_home_mb\":%.1f,\"rss_end_mb\":%.1f,\"gl_driver_libraries_mb\":%.1f,\"gl_driver_libraries_end_mb\":%.1f,"
        "\"atlas_pixels_home\":%lld,\"worst_draw_calls\":%d,\"worst_last_to_first\":%.2f,\"worst_last_to_second\":%.2f,"
        "\"worst_build_ms\":%.2f,"
        "\"worst_switch_frame_ms\":%.2f,\"window\":\"%dx%d\",\"renderer\":\"%s\"}\n",
        t.failure.empty() ? "true" : "false", d.stops.size(), firstFrame, homeRssFull, rssWindow, rssHome, rssEnd,
        driverHome, driverEnd, pagesHome, worstCalls, worstToFirst, worstToSecond, worstBuild, worstSwitch, opts.width,
        opts.height, rt.renderer()->name());
    return t.failure.empty() ? 0 : 1;
}
