// The headless runtime: the real engine with no window and no sound device.
// Time is virtual and moves in fixed 1/60 s frames; pictures are decoded and
// fonts measured for real; sounds, host calls, scene changes and log lines
// are recorded with their virtual times. The same seed and the same input
// give the same record, byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/host.h"
#include "engine/math.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace headless {

struct Record {
    double t = 0;
    std::string kind;  // music, effect, host, scene, log, missing
    std::string op;    // play, pause, resume, stop, stopAll, pauseAll, resumeAll
    std::string file;
    uint32_t id = 0;
    bool loop = false;
    std::string name;  // host method, or the missing asset's reason
    std::string from, to;
    float fade = 0;
    std::string tag, text;
};

std::string toJson(const Record& r);
std::string jsonEscape(const std::string& s);

class Runtime;

class RecordingAudio : public eng::Audio {
public:
    explicit RecordingAudio(Runtime& rt) : rt_(rt) {}
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicOn_ && !musicPaused_; }
    uint32_t playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(uint32_t id) override;
    bool isEffectPlaying(uint32_t id) const override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void update(float dt) override;

    std::string musicFile() const { return music_; }
    bool musicPaused() const { return musicPaused_; }
    // Effects still sounding, by id.
    std::vector<uint32_t> playingIds() const;

private:
    struct Effect {
        std::string file;
        double left;  // seconds of sound left (infinite for loops)
        bool paused = false;
    };
    // One record of a music or effect operation.
    void note(const char* kind, const char* op, const std::string& file = {}, uint32_t id = 0, bool loop = false);
    // How long the sound lasts, its file read once; 0 with one line when it
    // is missing or cannot be played.
    double soundLength(const std::string& file);
    Runtime& rt_;
    std::string music_;
    bool musicOn_ = false, musicPaused_ = false;
    std::map<uint32_t, Effect> effects_;
    uint32_t nextId_ = 0;
    std::map<std::string, double> durations_;
    unsigned durationsFor_ = 0;  // the asset folder they were read from
};

class RecordingHost : public eng::Host {
public:
    explicit RecordingHost(Runtime& rt) : rt_(rt) {}
    void callStaticVoid(const std::string& cls, const std::string& method, const std::string& sig) override;

private:
    Runtime& rt_;
};

class Runtime {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit Runtime(uint64_t seed = 1);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Start the way the device does: the native entry creates the
    // application, then launching finishes.
    void launch(const std::function<void()>& nativeInit);
    // Start directly in a scene (the view is set up as a launch would).
    void runScene(eng::Scene* scene);

    // Time.
    void advance(double seconds);
    void frames(int n);
    double now() const { return clock_; }

    // Input, in the 1136 x 640 design space.
    void touchDown(eng::Vec2 p, int id = 0);
    void touchMove(eng::Vec2 p, int id = 0);
    void touchUp(eng::Vec2 p, int id = 0);
    void tap(eng::Vec2 p);
    void drag(eng::Vec2 from, eng::Vec2 to, int steps);
    void key(int code);
    void background();
    void foreground();

    // Records.
    void record(Record r);
    const std::vector<Record>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    std::string jsonLines() const;
    // Called for each new record (the command-line player prints them).
    void setRecordHook(std::function<void(const Record&)> h) { hook_ = std::move(h); }

    RecordingAudio& audio() { return audio_; }
    eng::Scene* scene() const;
    std::string sceneName() const;

    // 1024 x 768 reference frame -> design space.
    static eng::Vec2 fromReference(eng::Vec2 ref);

private:
    void setupView();
    double clock_ = 0;
    std::vector<Record> records_;
    std::function<void(const Record&)> hook_;
    RecordingAudio audio_;
    RecordingHost host_;
};

}  // namespace headless
