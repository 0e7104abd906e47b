/*
 * Runs the engine's shared Director on a virtual clock and collects what happens as a list of
 * records. The constructor resets the engine's global state and installs the audio, host and
 * hooks, which all end in Runtime::record, where the time is stamped. Time moves only in frames,
 * which steps the clock and then the Director; touches and keys go straight to the Director
 * between frames. As the Director and the hooks are global, only one Runtime should be alive at a
 * time. toJson turns each record into one line of output.
 */
#include "platform/headless/runtime.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "engine/assets.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/random.h"
#include "platform/headless/gesture.h"

namespace headless {

using eng::Director;

std::string jsonEscape(const std::string& s) {
    std::string o;
    // The bytes are read as unsigned so that UTF-8 bytes pass through unchanged: as a signed char
    // 0xC3 would be -61 and fall into the control character branch below.
    for (unsigned char c : s) {
        switch (c) {
            case '"': o += "\\\""; break;
            case '\\': o += "\\\\"; break;
            case '\n': o += "\\n"; break;
            case '\t': o += "\\t"; break;
            case '\r': o += "\\r"; break;
            default:
                if (c < 0x20) {
                    char b[8];
                    std::snprintf(b, sizeof b, "\\u%04x", c);
                    o += b;
                } else {
                    o += char(c);
                }
        }
    }
    return o;
}

// The kind decides which fields are written, and an unknown kind gives just the time and the kind.
// Times have three decimals, so the first frame shows as 0.017.
std::string toJson(const Record& r) {
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", r.t);
    std::string o = std::string("{\"t\":") + t + ",\"kind\":\"" + r.kind + "\"";
    auto str = [&o](const char* k, const std::string& v) {
        o += std::string(",\"") + k + "\":\"" + jsonEscape(v) + "\"";
    };
    if (r.kind == "music" || r.kind == "effect") {
        str("op", r.op);
        if (!r.file.empty()) str("file", r.file);
        // Id 0 stands for no single effect, as in stopAll, and is left out.
        if (r.kind == "effect" && r.id) o += ",\"id\":" + std::to_string(r.id);
        if (r.op == "play") o += std::string(",\"loop\":") + (r.loop ? "true" : "false");
    } else if (r.kind == "host") {
        str("name", r.name);
    } else if (r.kind == "scene") {
        str("from", r.from);
        str("to", r.to);
        char f[32];
        std::snprintf(f, sizeof f, "%.3f", r.fade);
        o += std::string(",\"fade\":") + f;
    } else if (r.kind == "log") {
        str("tag", r.tag);
        str("text", r.text);
    } else if (r.kind == "missing") {
        str("file", r.file);
        str("why", r.name);
    }
    return o + "}";
}

// --- audio -------------------------------------------------------------------

void RecordingAudio::note(const char* kind, const char* op, const std::string& file, uint32_t id, bool loop) {
    Record r;
    r.kind = kind;
    r.op = op;
    r.file = file;
    r.id = id;
    r.loop = loop;
    rt_.record(r);
}

// Lengths are kept by file name until the asset generation changes, since the same name may then
// mean another file. A failure is kept too, as length 0, so a bad file is reported once per
// generation and not at each play.
double RecordingAudio::soundLength(const std::string& file) {
    if (durationsFor_ != eng::assets::generation()) {
        durations_.clear();  // another asset folder
        durationsFor_ = eng::assets::generation();
    }
    auto d = durations_.find(file);
    if (d != durations_.end()) return d->second;
    // Read once, and refused as the mixer refuses it.
    std::optional<std::string> bytes = eng::assets::readFile(file);
    std::string problem = bytes ? eng::soundProblem(*bytes) : "sound not found";
    if (!problem.empty()) eng::assets::reportMissing(file, problem);
    // The bytes are touched only when there is no problem, which also means that the file was
    // read.
    return durations_[file] = problem.empty() ? eng::mp3Duration(*bytes) : 0;
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
    music_ = file;
    musicOn_ = true;
    musicPaused_ = false;
    // The length is not used: the call is made for its report of a missing or unplayable file.
    // Music is not timed by update, so even without a loop it counts as playing until it is paused
    // or stopped.
    soundLength(file);
    note("music", "play", file, 0, loop);
}

void RecordingAudio::pauseBackgroundMusic() {
    // The flag is set only while music is on, but the call is noted either way.
    if (musicOn_) musicPaused_ = true;
    note("music", "pause");
}

void RecordingAudio::resumeBackgroundMusic() {
    musicPaused_ = false;
    note("music", "resume");
}

void RecordingAudio::stopBackgroundMusic() {
    musicOn_ = false;
    note("music", "stop");
}

uint32_t RecordingAudio::playEffect(const std::string& file, bool loop, float, float, float) {
    // Ids start at 1, which keeps 0 free to mean none.
    uint32_t id = ++nextId_;
    double length = soundLength(file);
    // Infinity minus a frame is still infinity, so update never ends a loop; stopEffect or
    // stopAllEffects must.
    double left = loop ? std::numeric_limits<double>::infinity() : length;
    // A sound of length 0 that does not loop still gets an id and a play record, but
    // isEffectPlaying says false for it at once.
    if (left > 0) effects_[id] = {file, left};
    note("effect", "play", file, id, loop);
    return id;
}

// The file name is copied out before the entry is erased. For an id that has already ended or was
// never given, the stop is noted without a file.
void RecordingAudio::stopEffect(uint32_t id) {
    std::string file;
    auto it = effects_.find(id);
    if (it != effects_.end()) {
        file = it->second.file;
        effects_.erase(it);
    }
    note("effect", "stop", file, id);
}

bool RecordingAudio::isEffectPlaying(uint32_t id) const { return effects_.count(id) > 0; }

void RecordingAudio::stopAllEffects() {
    effects_.clear();
    note("effect", "stopAll");
}

void RecordingAudio::pauseAllEffects() {
    for (auto& [id, e] : effects_) e.paused = true;
    note("effect", "pauseAll");
}

void RecordingAudio::resumeAllEffects() {
    for (auto& [id, e] : effects_) e.paused = false;
    note("effect", "resumeAll");
}

void RecordingAudio::update(float dt) {
    for (auto it = effects_.begin(); it != effects_.end();) {
        if (!it->second.paused) it->second.left -= dt;
        // Many small subtractions can leave a tiny rest where zero is meant. Without the tolerance
        // a 0.5 s sound, due to end after 30 frames, could last one frame longer.
        if (it->second.left <= 1e-9)
            it = effects_.erase(it);
        else
            ++it;
    }
}

// Ids come in ascending order, which is the order the effects were started in; paused effects are
// included.
std::vector<uint32_t> RecordingAudio::playingIds() const {
    std::vector<uint32_t> v;
    for (auto& [id, e] : effects_) v.push_back(id);
    return v;
}

void RecordingHost::callStaticVoid(const std::string&, const std::string& method, const std::string&) {
    Record r;
    r.kind = "host";
    // Only the method name is kept; the class and the signature are dropped.
    r.name = method;
    rt_.record(r);
}

// --- runtime -----------------------------------------------------------------

Runtime::Runtime(uint64_t seed) : audio_(*this), host_(*this) {
    Director& d = Director::get();
    // The reset comes first, so that what it tears down does not reach this run's audio, host or
    // records.
    d.reset();
    d.textures().setKeepPixels(false);
    d.textures().forgetFailures();
    d.setAudio(&audio_);
    d.setHost(&host_);
    d.setRenderer(nullptr);
    d.setViewFactory(nullptr);
    d.setView(nullptr);
    // The seed, the missing list and the memory of lines logged once outlive a single Runtime.
    // They are set back here so that a second run with the same seed starts as the first did.
    eng::randomSource().reseed(seed);
    eng::assets::clearMissing();
    eng::forgetLoggedOnce();
    // This hook and the log sink below capture this, so the destructor has to replace them. The
    // asset's name goes into file and the reason into name, which is where toJson looks for them.
    eng::assets::setMissingHook([this](const std::string& name, const std::string& why) {
        Record r;
        r.kind = "missing";
        r.file = name;
        r.name = why;
        record(r);
    });
    eng::setLogSink([this](eng::LogLevel, const std::string& tag, const std::string& text) {
        Record r;
        r.kind = "log";
        r.tag = tag;
        r.text = text;
        record(r);
    });
    d.setSceneChangeHook([this](const eng::SceneChange& c) {
        Record r;
        r.kind = "scene";
        r.from = c.from;
        r.to = c.to;
        r.fade = c.fade;
        record(r);
    });
}

Runtime::~Runtime() {
    Director& d = Director::get();
    // Done while the audio and the host are still attached, so anything the reset calls on them
    // finds live objects.
    d.reset();
    d.setAudio(nullptr);
    d.setHost(nullptr);
    eng::assets::setMissingHook(nullptr);
    eng::setLogSink([](eng::LogLevel, const std::string& tag, const std::string& text) {
        std::fprintf(stderr, "%s: %s\n", tag.c_str(), text.c_str());
    });
}

void Runtime::record(Record r) {
    // The record is taken by value and stamped here; a time set by the caller is overwritten.
    r.t = clock_;
    records_.push_back(r);
    // The hook gets a reference into records_, so it must copy whatever it wants to keep after the
    // call.
    if (hook_) hook_(records_.back());
}

std::string Runtime::jsonLines() const {
    std::string o;
    for (const Record& r : records_) o += toJson(r) + "\n";
    return o;
}

void Runtime::setupView() {
    Director& d = Director::get();
    if (!d.getView()) d.setView(d.createView("Pebblewick"));
}

void Runtime::launch(const std::function<void()>& nativeInit) {
    // This has to come before getInstance, as it is what creates the application; if there is
    // none, nothing is launched.
    if (nativeInit) nativeInit();
    if (auto* app = eng::Application::getInstance()) {
        app->initGLContextAttrs();
        app->applicationDidFinishLaunching();
    }
}

void Runtime::runScene(eng::Scene* scene) {
    // The view must exist before its design size is set on the next lines. The size is the one
    // fromReference converts to.
    setupView();
    Director& d = Director::get();
    d.getView()->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::ExactFit);
    d.runWithScene(scene);
}

// Each step is rounded to a whole number of 1/60 s, so errors do not add up: 180 frames from zero
// read as 3 s. The clock moves before the main loop, so what happens in a frame carries the time
// of that frame's end.
void Runtime::frames(int n) {
    Director& d = Director::get();
    for (int i = 0; i < n; ++i) {
        // Whole frames only: the clock is a count of 1/60 s steps.
        clock_ = std::round((clock_ + kFrame) * 60.0) / 60.0;
        // The clock goes on even while the Director is not animating.
        if (d.isAnimating()) d.mainLoop(float(kFrame));
    }
}

// Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s (0.6 of a frame) is 1, and 0.005 s (0.3)
// is none.
void Runtime::advance(double seconds) { frames(int(std::lround(seconds / kFrame))); }

void Runtime::touchDown(eng::Vec2 p, int id) { Director::get().touchBegan(id, p); }
void Runtime::touchMove(eng::Vec2 p, int id) { Director::get().touchMoved(id, p); }
void Runtime::touchUp(eng::Vec2 p, int id) { Director::get().touchEnded(id, p); }

void Runtime::tap(eng::Vec2 p) { gesture::tap(*this, p); }
void Runtime::drag(eng::Vec2 from, eng::Vec2 to, int steps) { gesture::drag(*this, from, to, steps); }

void Runtime::key(int code) { Director::get().keyReleased(code); }

void Runtime::background() {
    if (auto* app = eng::Application::getInstance()) app->applicationDidEnterBackground();
}

void Runtime::foreground() {
    if (auto* app = eng::Application::getInstance()) app->applicationWillEnterForeground();
}

eng::Scene* Runtime::scene() const { return Director::get().getRunningScene(); }
std::string Runtime::sceneName() const { return Director::get().runningSceneName(); }

// The axes are scaled separately, so shapes are stretched: (512, 384) becomes (568, 320), centre
// to centre.
eng::Vec2 Runtime::fromReference(eng::Vec2 ref) { return {ref.x * 1136.f / 1024.f, ref.y * 640.f / 768.f}; }

}  // namespace headless
