// Music and sound effects on the SDL mixer. Every effect gets an id that is
// never reused; an id stands for one sound on one mixer channel, so stopping
// an id whose sound has ended leaves a newer sound on that channel alone.
//
// Opening the audio device can take a quarter of a second, so it need not
// hold up the first picture: until the device is open, music and effects
// are noted with the time they were asked for (the time of the frames the
// game has run), and when it opens they start where they would be by now,
// on the same timeline: the music a little way in, a voice asked for 0.3 s
// ago 0.3 s into its sound, a sound that would have ended already not at all.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "engine/audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;  // NOLINT(bugprone-reserved-identifier): the library's own name

namespace sdlrt {

class MixerAudio : public eng::Audio {
public:
    static constexpr int kFirstChannels = 32;
    static constexpr int kMaxChannels = 512;

    enum class Opening {
        Now,           // the device is open when the constructor returns
        InBackground,  // a thread of its own opens it; each update() looks whether it is done
        Later,         // nothing opens it until openNow() (a browser: after the first frame)
    };
    // Opens the audio device (SDL's audio subsystem is started if needed).
    // Without a device the game runs silently; ids still behave.
    explicit MixerAudio(Opening how = Opening::Now);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;
    bool open() const { return open_; }
    // Still waiting for the device (sounds are being noted, not played).
    bool opening() const { return opening_; }
    // Opens the device now, or waits for the thread that is opening it, and
    // starts what was noted in the meantime.
    void openNow();
    bool openingInBackground() const;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    uint32_t playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f) override;
    void stopEffect(uint32_t id) override;
    bool isEffectPlaying(uint32_t id) const override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void update(float dt) override;

    // For tests and inspection.
    int channels() const { return channels_; }
    // Music and effect calls made so far (a sign that a game is going on).
    size_t calls() const { return calls_; }
    int channelOf(uint32_t id) const;
    size_t cachedChunks() const { return chunks_.size(); }
    // Decoded sounds are kept for their next play up to this many bytes in
    // all; beyond it, the ones heard longest ago that are not playing go
    // (and are decoded again when next played). 3 MB unless set: about 17
    // seconds of sound as the device plays it (44.1 kHz, 16-bit stereo),
    // so the sounds a scene plays again and again (the praise voices, the
    // sparkle, the swipe, the buzzer, each under two seconds) stay, while
    // the voices of earlier questions and scenes go.
    void setSoundBudget(size_t bytes) { soundBudget_ = bytes; }
    size_t decodedBytes() const { return soundBytes_; }
    // Seconds into the background music (-1 when none is loaded).
    double musicPosition() const;

private:
    struct Voice {
        int channel;
        uint32_t serial;   // the how-manieth sound on that channel
        std::string file;  // whose decoded sound it plays
    };
    // A sound asked for before the device was open, with the time it was asked for.
    struct Noted {
        uint32_t id;
        std::string file;
        bool loop;
        float pan, gain;
        double at;
    };
    struct NotedMusic {
        std::string file;
        bool loop = false;
        double at = 0;
        bool on = false, paused = false;
    };
    Mix_Chunk* chunk(const std::string& file);
    // Lets go of decoded sounds beyond the budget, all but `keep`.
    void trimSounds(const std::string& keep);
    bool ended(const Voice& v) const;
    static void channelFinished(int channel);
    // Runs on any thread: SDL's audio and the mixer's device.
    void openDevice();
    // On the main thread once the device is open (or cannot be).
    void finishOpening();
    void startNoted();
    bool startOnChannel(uint32_t id, Mix_Chunk* c, const std::string& file, bool loop, float pan, float gain);
    void noteMissing(const std::string& file, bool music);

    bool open_ = false;
    bool opening_ = false;
    std::atomic<int> deviceResult_{0};  // 0 not yet, 1 open, -1 cannot be opened
    std::string deviceError_;
#ifndef __EMSCRIPTEN__
    std::thread opener_;
#endif
    double clock_ = 0;  // seconds of frames run: the timeline of noted sounds
    std::vector<Noted> noted_;
    NotedMusic notedMusic_;
    bool notedPaused_ = false;
    std::vector<Mix_Chunk*> partials_;  // the rest of a sound that starts part way in
    bool startedAudio_ = false;
    size_t calls_ = 0;
    int channels_ = 0;
    uint32_t nextId_ = 0;
    std::unordered_map<uint32_t, Voice> voices_;
    // Sounds started per channel (main thread) and sounds that have ended
    // per channel (counted by the mixer's thread when a channel finishes).
    std::vector<uint32_t> started_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, uint64_t> lastPlayed_;
    uint64_t plays_ = 0;
    size_t soundBytes_ = 0, soundBudget_ = size_t(3) << 20;
    std::unordered_map<std::string, Mix_Music*> music_;
    std::unordered_map<std::string, std::string> musicBytes_;  // what each music streams from
    Mix_Music* current_ = nullptr;
};

}  // namespace sdlrt
