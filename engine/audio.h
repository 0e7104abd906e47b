// The sound interface the game plays through. Effect ids are unique for the
// life of the process; stopping an id that has already ended does nothing.
#pragma once

#include <cstdint>
#include <string>

namespace eng {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;

    virtual uint32_t playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                                float gain = 1.f) = 0;
    virtual void stopEffect(uint32_t id) = 0;
    virtual bool isEffectPlaying(uint32_t id) const = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Called once a frame with the frame's length.
    virtual void update(float dt) { (void)dt; }
};

// Plays nothing; used until a runtime installs its own.
class SilentAudio : public Audio {
public:
    void playBackgroundMusic(const std::string&, bool) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    void stopBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    uint32_t playEffect(const std::string&, bool, float, float, float) override { return ++next_; }
    void stopEffect(uint32_t) override {}
    bool isEffectPlaying(uint32_t) const override { return false; }
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}

private:
    uint32_t next_ = 0;
};

// Length in seconds of the sound an MP3 file decodes to, by walking its
// frame headers: the encoder's info frame is no sound, and the delay and
// padding its tag names are left out, as the decoder leaves them out (0 when
// the file holds no MPEG audio frames).
double mp3Duration(const std::string& bytes);

// The longest sound played: the game's longest, its music, lasts 32 s; a
// longer one would take about 10 MB of memory a minute once decoded.
constexpr double kLongestSound = 60;
// What keeps a sound file's bytes from being played, said before they are
// decoded ("sound cannot be decoded: no MPEG audio frames in its 9 bytes",
// "sound lasts 512 s, longer than a sound may (60 s)"), or "" when they can be
// handed to the decoder.
std::string soundProblem(const std::string& bytes);

}  // namespace eng
