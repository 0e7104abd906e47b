#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <optional>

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

MixerAudio::MixerAudio(Opening how) {
    // Both counts of a channel, ended and started, must begin at zero together, or ended() would
    // compare numbers from different runs.
    for (auto& e : g_ended) e.store(0);
    started_.assign(size_t(kMaxChannels), 0);
    opening_ = true;
#ifndef __EMSCRIPTEN__
    if (how == Opening::InBackground) {
        opener_ = std::thread([this] {
            openDevice();
            SDL_TLSCleanup();  // SDL's per-thread state (its error text) goes with the thread
        });
        return;
    }
#else
    if (how == Opening::InBackground) how = Opening::Later;  // no threads: after the first frame
#endif
    if (how == Opening::Now) openNow();
}

// Each path stores deviceResult_ last: once another thread reads a value other than 0,
// deviceError_ and startedAudio_ are already written and can be read without a lock.
void MixerAudio::openDevice() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            deviceError_ = std::string("no audio device, the game plays silently: ") + SDL_GetError();
            deviceResult_.store(-1);
            return;
        }
        // Set only when the subsystem was started here, so the destructor does not shut down audio
        // that was already running.
        startedAudio_ = true;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        deviceError_ =
            std::string("the mixer cannot open the audio device, the game plays silently: ") + Mix_GetError();
        deviceResult_.store(-1);
        return;
    }
    deviceResult_.store(1);
}

bool MixerAudio::openingInBackground() const {
#ifndef __EMSCRIPTEN__
    // A thread stays joinable after its function has returned, so this is true until
    // finishOpening() or openNow() has joined it.
    return opener_.joinable();
#else
    return false;
#endif
}

void MixerAudio::openNow() {
    if (!opening_) return;
#ifndef __EMSCRIPTEN__
    if (opener_.joinable()) {
        // With no thread and no result yet (Opening::Now or Later), the device is opened right
        // here, and the call blocks until that is done.
        opener_.join();
    } else if (deviceResult_.load() == 0) {
        openDevice();
    }
#else
    if (deviceResult_.load() == 0) openDevice();
#endif
    finishOpening();
}

void MixerAudio::finishOpening() {
#ifndef __EMSCRIPTEN__
    // The result can be seen while the thread is still cleaning up, so it is joined even when the
    // device is known to be open.
    if (opener_.joinable()) opener_.join();
#endif
    // Must be false before startNoted(): playBackgroundMusic() would otherwise note the music
    // again instead of playing it.
    opening_ = false;
    if (deviceResult_.load() != 1) {
        eng::logError("audio", deviceError_);
        noted_.clear();
        return;
    }
    open_ = true;
    channels_ = Mix_AllocateChannels(kFirstChannels);
    // Registered before any sound starts, so that no ending is missed; a missed one would leave
    // its voice looking as if it still played.
    Mix_ChannelFinished(&MixerAudio::channelFinished);
    startNoted();
}

void MixerAudio::startNoted() {
    if (notedMusic_.on) {
        double late = clock_ - notedMusic_.at;
        playBackgroundMusic(notedMusic_.file, notedMusic_.loop);
        if (current_ && late > 0) {
            double length = Mix_MusicDuration(current_);
            // A 30 s loop asked for 65 s ago starts 5 s in. When the length is unknown the mixer
            // reports a negative value, and the position is used as it is.
            if (notedMusic_.loop && length > 0) late = std::fmod(late, length);
            if (!notedMusic_.loop && length > 0 && late >= length)
                stopBackgroundMusic();
            else
                Mix_SetMusicPosition(late);
        }
        if (notedMusic_.paused) pauseBackgroundMusic();
    }
    notedMusic_ = NotedMusic{};
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    // Bytes for one sample on every channel: 16-bit stereo gives 2 * 2 = 4.
    int frameBytes = int(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    for (const Noted& n : noted_) {
        Mix_Chunk* c = chunk(n.file);
        if (!c) continue;
        // The part of the sound that would have played by now is skipped.
        Uint32 skip = Uint32(std::max(0.0, clock_ - n.at) * freq) * Uint32(frameBytes);
        // Half a second late at 44100 Hz in 16-bit stereo skips 22050 * 4 = 88200 bytes; whole
        // frames are counted before multiplying, so the cut never falls inside a sample. A looping
        // sound starts from its beginning.
        if (skip > 0 && !n.loop) {
            if (skip >= c->alen) continue;  // over already
            // The new chunk points into the cached sound's buffer without copying it, so that
            // sound must outlive the playback; trimSounds() sees to this by matching voices by
            // file name.
            Mix_Chunk* rest = Mix_QuickLoad_RAW(c->abuf + skip, c->alen - skip);
            if (!rest) continue;
            partials_.push_back(rest);
            c = rest;
        }
        startOnChannel(n.id, c, n.file, n.loop, n.pan, n.gain);
    }
    noted_.clear();
    // Comes after the loop because pausing affects only channels that are already playing.
    if (notedPaused_) Mix_Pause(-1);
    notedPaused_ = false;
}

MixerAudio::~MixerAudio() {
#ifndef __EMSCRIPTEN__
    if (opener_.joinable()) opener_.join();
#endif
    // Counts a device that opened but was never taken over by finishOpening() as open, so that it
    // is closed below.
    if (opening_ && deviceResult_.load() == 1) open_ = true;  // opened, never used
    if (open_) {
        // Playback stops before the chunks and music are freed, since the mixer reads from their
        // buffers.
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
        for (auto& [name, c] : chunks_)
            if (c) Mix_FreeChunk(c);
        for (Mix_Chunk* c : partials_) Mix_FreeChunk(c);
        for (auto& [name, m] : music_)
            if (m) Mix_FreeMusic(m);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::noteMissing(const std::string& file, bool music) {
    // Said at once, as an open device would, and only once per name; a
    // file still on its way (a browser's pack) is looked for when the device opens.
    bool known = music ? music_.count(file) > 0 : chunks_.count(file) > 0;
    if (known || eng::assets::isComing(file) || eng::assets::exists(file)) return;
    eng::assets::reportMissing(file, "sound not found");
    if (music)
        music_.emplace(file, nullptr);
    else
        chunks_.emplace(file, nullptr);
}

// --- music -------------------------------------------------------------------

void MixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    ++calls_;
    if (opening_) {
        noteMissing(file, true);
        notedMusic_ = {file, loop, clock_, true, false};
        return;
    }
    auto it = music_.find(file);
    if (it == music_.end()) {
        Mix_Music* m = nullptr;
        std::optional<std::string> bytes = eng::assets::readFile(file);
        // Still on its way (a browser's pack): looked for again next time.
        if (!bytes && eng::assets::isComing(file)) return;
        std::string problem = bytes ? eng::soundProblem(*bytes) : "sound not found";
        if (!problem.empty()) {
            eng::assets::reportMissing(file, problem);
        } else if (open_) {
            // The music streams from its bytes, kept for as long as it does.
            const std::string& kept = musicBytes_[file] = std::move(*bytes);
            SDL_ClearError();
            if (!(m = Mix_LoadMUS_RW(SDL_RWFromConstMem(kept.data(), int(kept.size())), 1))) {
                eng::assets::reportMissing(file, std::string("sound cannot be decoded: ") + Mix_GetError());
                musicBytes_.erase(file);
            }
        }
        it = music_.emplace(file, m).first;
    }
    if (!open_ || !it->second) return;
    current_ = it->second;
    SDL_ClearError();
    if (Mix_PlayMusic(current_, loop ? -1 : 1) != 0)
        eng::logError("audio", "cannot play " + file + ": " + Mix_GetError());
}

void MixerAudio::pauseBackgroundMusic() {
    ++calls_;
    if (opening_) notedMusic_.paused = true;
    if (open_) Mix_PauseMusic();
}

void MixerAudio::resumeBackgroundMusic() {
    ++calls_;
    if (opening_) notedMusic_.paused = false;
    if (open_) Mix_ResumeMusic();
}

void MixerAudio::stopBackgroundMusic() {
    ++calls_;
    if (opening_) notedMusic_ = NotedMusic{};
    if (open_) Mix_HaltMusic();
    current_ = nullptr;
}

double MixerAudio::musicPosition() const { return open_ && current_ ? Mix_GetMusicPosition(current_) : -1; }

bool MixerAudio::isBackgroundMusicPlaying() const {
    // Noted music counts as playing, so a caller sees no difference while the device opens.
    if (opening_) return notedMusic_.on && !notedMusic_.paused;
    // The mixer calls paused music playing, hence the second test.
    return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

// --- effects -----------------------------------------------------------------

Mix_Chunk* MixerAudio::chunk(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    // Checked before the mixer sees it: a sound too long to hold decoded,
    // or bytes with no sound in them (the mixer, given fewer than 12 bytes,
    // fails without closing what it was given).
    std::optional<std::string> bytes = eng::assets::readFile(file);
    // Still on its way (a browser's pack): not heard now, looked for again
    // the next time it is played.
    if (!bytes && eng::assets::isComing(file)) return nullptr;
    std::string problem = bytes ? eng::soundProblem(*bytes) : "sound not found";
    if (!problem.empty()) {
        eng::assets::reportMissing(file, problem);
    } else if (open_) {
        SDL_ClearError();  // the reason, if any, is the decoder's own
        if (!(c = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1)))
            eng::assets::reportMissing(file, std::string("sound cannot be decoded: ") + Mix_GetError());
    }
    chunks_.emplace(file, c);
    if (c) {
        soundBytes_ += c->alen;
        trimSounds(file);
    }
    return c;
}

// Drops one sound per pass, the one played longest ago, and gives up when the rest are playing or
// are `keep`; the total can therefore stay above the budget.
void MixerAudio::trimSounds(const std::string& keep) {
    while (soundBytes_ > soundBudget_) {
        const std::string* oldest = nullptr;
        uint64_t when = UINT64_MAX;
        for (auto& [name, c] : chunks_) {
            if (!c || name == keep) continue;
            bool playing = false;
            for (auto& [id, v] : voices_) playing = playing || (v.file == name && !ended(v));
            // A sound that never got a channel has no entry and reads as 0, so it goes first.
            uint64_t t = lastPlayed_[name];
            if (!playing && t < when) {
                when = t;
                oldest = &name;
            }
        }
        if (!oldest) return;
        auto it = chunks_.find(*oldest);
        soundBytes_ -= it->second->alen;
        Mix_FreeChunk(it->second);
        // Erased before the chunk's entry, because the key is a reference into that entry.
        lastPlayed_.erase(it->first);
        chunks_.erase(it);
    }
}

// If four sounds were started on a channel and three have ended, the one with serial 3 is over and
// the one with serial 4 is still on.
bool MixerAudio::ended(const Voice& v) const { return g_ended[size_t(v.channel)].load() >= v.serial; }

uint32_t MixerAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    ++calls_;
    (void)pitch;  // the game always plays at its own pitch
    // The id is handed out even when the sound cannot be played; it then simply reads as not
    // playing.
    uint32_t id = ++nextId_;
    if (opening_) {
        noteMissing(file, false);
        noted_.push_back({id, file, loop, pan, gain, clock_});
        return id;
    }
    Mix_Chunk* c = chunk(file);
    if (!open_ || !c) return id;
    startOnChannel(id, c, file, loop, pan, gain);
    return id;
}

bool MixerAudio::startOnChannel(uint32_t id, Mix_Chunk* c, const std::string& file, bool loop, float pan, float gain) {
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 && channels_ < kMaxChannels) {
        // Every channel is busy: make more rather than drop the sound.
        channels_ = Mix_AllocateChannels(std::min(kMaxChannels, channels_ * 2));
        ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    }
    // started_ and g_ended have kMaxChannels entries, so a channel beyond them could not be
    // tracked and is halted.
    if (ch < 0 || ch >= kMaxChannels) {
        if (ch >= 0) Mix_HaltChannel(ch);
        eng::logError("audio", "no free channel for " + file);
        return false;
    }
    uint32_t serial = ++started_[size_t(ch)];
    // A channel keeps its volume from one sound to the next, so it is set for each sound. A gain
    // of 0.5 gives 64 of 128.
    Mix_Volume(ch, int(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f));
    if (pan != 0.f) {
        float p = std::clamp(pan, -1.f, 1.f);
        // Panning only lowers the far side: 0.5 gives left 127 and right 255, and -1 gives left
        // 255 and right 0.
        Mix_SetPanning(ch, uint8_t(255 * std::min(1.f, 1.f - p)), uint8_t(255 * std::min(1.f, 1.f + p)));
    } else {
        Mix_SetPanning(ch, 255, 255);
    }
    voices_[id] = {ch, serial, file};
    lastPlayed_[file] = ++plays_;
    return true;
}

void MixerAudio::stopEffect(uint32_t id) {
    ++calls_;
    // A sound noted and stopped before the device opened is never heard.
    noted_.erase(std::remove_if(noted_.begin(), noted_.end(), [id](const Noted& n) { return n.id == id; }),
                 noted_.end());
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    Voice v = it->second;
    voices_.erase(it);
    // Only the main thread starts sounds, so a channel whose count says this
    // sound is still on holds this very sound.
    if (open_ && !ended(v)) Mix_HaltChannel(v.channel);
}

bool MixerAudio::isEffectPlaying(uint32_t id) const {
    // A sound still waiting for the device counts as playing.
    for (const Noted& n : noted_)
        if (n.id == id) return true;
    auto it = voices_.find(id);
    return it != voices_.end() && !ended(it->second);
}

// Gives -1 for a sound that is only noted; one that has ended keeps its channel here until the
// next update().
int MixerAudio::channelOf(uint32_t id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? -1 : it->second.channel;
}

void MixerAudio::stopAllEffects() {
    ++calls_;
    noted_.clear();
    // Halting runs channelFinished() for the channels that were playing, so the counts stay in
    // step for later sounds.
    if (open_) Mix_HaltChannel(-1);
    voices_.clear();
}

void MixerAudio::pauseAllEffects() {
    ++calls_;
    if (opening_) notedPaused_ = true;
    if (open_) Mix_Pause(-1);
}

void MixerAudio::resumeAllEffects() {
    ++calls_;
    if (opening_) notedPaused_ = false;
    if (open_) Mix_Resume(-1);
}

void MixerAudio::update(float dt) {
    // The clock moves first, so noted sounds start at the position that belongs to this frame.
    clock_ += dt;
    if (opening_ && deviceResult_.load() != 0) finishOpening();
    // Forget the ids of sounds that have ended.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (ended(it->second))
            it = voices_.erase(it);
        else
            ++it;
    }
}

}  // namespace sdlrt
