// Music and sound effects on the SDL mixer. Every effect gets an id that is
// never reused; an id stands for one sound on one mixer channel, so stopping
// an id whose sound has ended leaves a newer sound on that channel alone.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace sdlrt {

class MixerAudio : public eng::Audio {
public:
    static constexpr int kFirstChannels = 32;
    static constexpr int kMaxChannels = 512;

    // Opens the audio device (SDL's audio subsystem is started if needed).
    // Without a device the game runs silently; ids still behave.
    MixerAudio();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;
    bool open() const { return open_; }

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
    int channelOf(uint32_t id) const;
    size_t cachedChunks() const { return chunks_.size(); }
    // Seconds into the background music (-1 when none is loaded).
    double musicPosition() const;

private:
    struct Voice {
        int channel;
        uint32_t serial;  // the how-manieth sound on that channel
    };
    Mix_Chunk* chunk(const std::string& file);
    bool ended(const Voice& v) const;
    static void channelFinished(int channel);

    bool open_ = false;
    bool startedAudio_ = false;
    int channels_ = 0;
    uint32_t nextId_ = 0;
    std::unordered_map<uint32_t, Voice> voices_;
    // Sounds started per channel (main thread) and sounds that have ended
    // per channel (counted by the mixer's thread when a channel finishes).
    std::vector<uint32_t> started_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, Mix_Music*> music_;
    Mix_Music* current_ = nullptr;
};

}  // namespace sdlrt
