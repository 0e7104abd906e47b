#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/assets.h"
#include "engine/log.h"

namespace sdlrt {

namespace {
// Sounds that have ended, per channel. The mixer calls channelFinished on its
// own thread (or inside a halt call); each sound ends exactly once, so the
// n-th sound of a channel has ended when this count has reached n.
std::array<std::atomic<uint32_t>, MixerAudio::kMaxChannels> g_ended;
}  // namespace

void MixerAudio::channelFinished(int channel) {
    if (channel >= 0 && channel < kMaxChannels) g_ended[size_t(channel)].fetch_add(1);
}

MixerAudio::MixerAudio() {
    for (auto& e : g_ended) e.store(0);
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            eng::logError("audio", std::string("no audio device, the game plays silently: ") + SDL_GetError());
            return;
        }
        startedAudio_ = true;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        eng::logError(
            "audio", std::string("the mixer cannot open the audio device, the game plays silently: ") + Mix_GetError());
        return;
    }
    open_ = true;
    channels_ = Mix_AllocateChannels(kFirstChannels);
    started_.assign(size_t(kMaxChannels), 0);
    Mix_ChannelFinished(&MixerAudio::channelFinished);
}

MixerAudio::~MixerAudio() {
    if (open_) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
        for (auto& [name, c] : chunks_)
            if (c) Mix_FreeChunk(c);
        for (auto& [name, m] : music_)
            if (m) Mix_FreeMusic(m);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- music -------------------------------------------------------------------

void MixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    auto it = music_.find(file);
    if (it == music_.end()) {
        Mix_Music* m = nullptr;
        if (SDL_RWops* rw = eng::assets::open(file); !rw) {
            eng::assets::reportMissing(file, "sound not found");
        } else if (!open_) {
            SDL_RWclose(rw);
        } else if (!(m = Mix_LoadMUS_RW(rw, 1))) {
            eng::assets::reportMissing(file, std::string("sound cannot be decoded: ") + Mix_GetError());
        }
        it = music_.emplace(file, m).first;
    }
    if (!open_ || !it->second) return;
    current_ = it->second;
    if (Mix_PlayMusic(current_, loop ? -1 : 1) != 0)
        eng::logError("audio", "cannot play " + file + ": " + Mix_GetError());
}

void MixerAudio::pauseBackgroundMusic() {
    if (open_) Mix_PauseMusic();
}

void MixerAudio::resumeBackgroundMusic() {
    if (open_) Mix_ResumeMusic();
}

void MixerAudio::stopBackgroundMusic() {
    if (open_) Mix_HaltMusic();
    current_ = nullptr;
}

double MixerAudio::musicPosition() const { return open_ && current_ ? Mix_GetMusicPosition(current_) : -1; }

bool MixerAudio::isBackgroundMusicPlaying() const { return open_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

// --- effects -----------------------------------------------------------------

Mix_Chunk* MixerAudio::chunk(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (SDL_RWops* rw = eng::assets::open(file); !rw) {
        eng::assets::reportMissing(file, "sound not found");
    } else if (!open_) {
        SDL_RWclose(rw);
    } else if (!(c = Mix_LoadWAV_RW(rw, 1))) {
        eng::assets::reportMissing(file, std::string("sound cannot be decoded: ") + Mix_GetError());
    }
    chunks_.emplace(file, c);
    return c;
}

bool MixerAudio::ended(const Voice& v) const { return g_ended[size_t(v.channel)].load() >= v.serial; }

uint32_t MixerAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    (void)pitch;  // the game always plays at its own pitch
    uint32_t id = ++nextId_;
    Mix_Chunk* c = chunk(file);
    if (!open_ || !c) return id;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 && channels_ < kMaxChannels) {
        // Every channel is busy: make more rather than drop the sound.
        channels_ = Mix_AllocateChannels(std::min(kMaxChannels, channels_ * 2));
        ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    }
    if (ch < 0 || ch >= kMaxChannels) {
        if (ch >= 0) Mix_HaltChannel(ch);
        eng::logError("audio", "no free channel for " + file);
        return id;
    }
    uint32_t serial = ++started_[size_t(ch)];
    Mix_Volume(ch, int(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f));
    if (pan != 0.f) {
        float p = std::clamp(pan, -1.f, 1.f);
        Mix_SetPanning(ch, uint8_t(255 * std::min(1.f, 1.f - p)), uint8_t(255 * std::min(1.f, 1.f + p)));
    } else {
        Mix_SetPanning(ch, 255, 255);
    }
    voices_[id] = {ch, serial};
    return id;
}

void MixerAudio::stopEffect(uint32_t id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    Voice v = it->second;
    voices_.erase(it);
    // Only the main thread starts sounds, so a channel whose count says this
    // sound is still on holds this very sound.
    if (open_ && !ended(v)) Mix_HaltChannel(v.channel);
}

bool MixerAudio::isEffectPlaying(uint32_t id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && !ended(it->second);
}

int MixerAudio::channelOf(uint32_t id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? -1 : it->second.channel;
}

void MixerAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
    voices_.clear();
}

void MixerAudio::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void MixerAudio::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void MixerAudio::update(float) {
    // Forget the ids of sounds that have ended.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (ended(it->second))
            it = voices_.erase(it);
        else
            ++it;
    }
}

}  // namespace sdlrt
