// The mixer on SDL's dummy audio driver (it plays in real time, silently).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"
#include "platform/sdl/sdl_audio.h"

namespace {

// Plays effects and music through the mixer and checks what it reports about them: lengths, ids,
// channels, positions and the number of decoded sounds it holds. The MixerTest cases start with
// the device already open, while the MixerOpeningTest cases build their own mixer so that they can
// ask for sounds before it opens. Where the device is open, tests wait in real time with delays or
// polling; before that, the time passed to update() moves the sounds on.
const char* kShort = "Tap_1.mp3";   // a click, well under half a second
const char* kLong = "LS_L1_7.mp3";  // a voice line of almost two seconds

// Polls every 5 ms until the condition holds or the time is up. The last call after the deadline
// catches a condition that came true during the final sleep, and means f runs at least once even
// for zero seconds. The condition may do work of its own, as the callers that run update() in it
// do.
bool waitUntil(const std::function<bool()>& f, double seconds) {
    Uint64 end = SDL_GetTicks64() + Uint64(seconds * 1000);
    while (SDL_GetTicks64() < end) {
        if (f()) return true;
        SDL_Delay(5);
    }
    return f();
}

class MixerTest : public ::testing::Test {
protected:
    std::unique_ptr<sdlrt::MixerAudio> audio;
    void SetUp() override {
        // The tests lean on these two lengths: the voice must outlast short delays, and the click
        // must end well within the waits. A fatal failure here makes gtest skip the test body, so
        // no test runs without an open mixer.
        ASSERT_GT(eng::mp3Duration(*eng::assets::readFile(kLong)), 1.0);
        ASSERT_LT(eng::mp3Duration(*eng::assets::readFile(kShort)), 0.5);
        audio = std::make_unique<sdlrt::MixerAudio>();
        ASSERT_TRUE(audio->open()) << "the dummy audio driver should always open";
    }
    void TearDown() override { audio.reset(); }
};

}  // namespace

// The headless runtime's sound lengths are the decoder's: a click of three
// frames, voices, and the stereo music, each decoded whole by the mixer.
TEST_F(MixerTest, MeasuredLengthIsTheDecodedLength) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    // One frame holds a sample for every channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes.
    const Uint32 frameBytes = Uint32(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    for (const char* file : {"Tap_3.mp3", kShort, kLong, "Title_Sound.mp3", "Welldone.mp3", "BG.mp3"}) {
        SCOPED_TRACE(file);
        auto bytes = eng::assets::readFile(file);
        ASSERT_TRUE(bytes);
        // The memory stream reads straight from bytes without copying, so bytes has to outlive the
        // load. The final 1 makes the mixer close the stream itself.
        Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1);
        ASSERT_NE(c, nullptr) << Mix_GetError();
        // The division is done in whole numbers before the cast: 13824 bytes at 4 a frame are 3456
        // frames. The measured seconds times the rate must then land within half a frame of that
        // count.
        const double decoded = double(c->alen / frameBytes);
        Mix_FreeChunk(c);
        // At the device's rate (the files' own), to the sample.
        EXPECT_NEAR(eng::mp3Duration(*bytes) * rate, decoded, 0.5);
    }
}

TEST_F(MixerTest, EndedIdNeverStopsANewerSoundOnTheSameChannel) {
    uint32_t first = audio->playEffect(kShort);
    int channel = audio->channelOf(first);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(audio->isEffectPlaying(first));
    // The click has to be over before the next sound starts, or the voice would need another
    // channel and the reuse checked below could not happen.
    ASSERT_TRUE(waitUntil([&] { return !audio->isEffectPlaying(first); }, 3.0)) << "the click never ended";

    uint32_t second = audio->playEffect(kLong);
    ASSERT_EQ(audio->channelOf(second), channel) << "the freed channel is taken again";
    EXPECT_NE(second, first);
    audio->stopEffect(first);  // already over: nothing happens
    // Leaves time for a mistaken stop to show. The voice lasts over a second, so 50 ms cannot have
    // ended it.
    SDL_Delay(50);
    EXPECT_TRUE(audio->isEffectPlaying(second));
    audio->stopEffect(second);
    EXPECT_FALSE(audio->isEffectPlaying(second));
    audio->stopEffect(second);  // twice is harmless
}

TEST_F(MixerTest, IdsStayUniqueAndBusyScenesGetMoreChannels) {
    std::set<uint32_t> ids;
    std::vector<uint32_t> loops;
    for (int i = 0; i < 48; ++i) {
        // Looped, so that no voice ends by itself and frees its channel while the rest are being
        // started.
        uint32_t id = audio->playEffect(kLong, true);
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " given twice";
        loops.push_back(id);
    }
    EXPECT_GE(audio->channels(), 48);
    for (uint32_t id : loops) EXPECT_TRUE(audio->isEffectPlaying(id)) << "voice " << id << " was dropped";
    // Pause keeps them (a paused sound has not ended); resume carries on.
    audio->pauseAllEffects();
    SDL_Delay(30);
    for (uint32_t id : loops) EXPECT_TRUE(audio->isEffectPlaying(id));
    audio->resumeAllEffects();
    audio->stopEffect(loops[3]);
    EXPECT_FALSE(audio->isEffectPlaying(loops[3]));
    EXPECT_TRUE(audio->isEffectPlaying(loops[4]));
    audio->stopAllEffects();
    for (uint32_t id : loops) EXPECT_FALSE(audio->isEffectPlaying(id));
    // Compared with the last id given before the stop, so numbering that began again would fail.
    EXPECT_GT(audio->playEffect(kShort), loops.back()) << "ids keep growing after a stop all";
    // The 48 loops share one decoded chunk and the click adds the second.
    EXPECT_EQ(audio->cachedChunks(), 2u) << "each sound is decoded once";
}

TEST_F(MixerTest, MusicPausesAndResumes) {
    audio->playBackgroundMusic("BG.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    SDL_Delay(400);
    audio->pauseBackgroundMusic();
    // Paused music counts as not playing, unlike paused effects, which still do.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    double at = audio->musicPosition();
    EXPECT_GT(at, 0.1);
    SDL_Delay(400);
    EXPECT_NEAR(audio->musicPosition(), at, 0.05) << "paused music stands still";
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    SDL_Delay(300);
    // With the pause at about 0.4 s, this must read between 0.5 and 1.2 s; music started over
    // would be near 0.3 s and fail.
    double later = audio->musicPosition();
    EXPECT_GT(later, at + 0.1) << "it goes on from where it stopped";
    EXPECT_LT(later, at + 0.8) << "it goes on from where it stopped, not from the start or past the pause";
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

// A browser's pack still on its way: its sounds are not heard yet, nor
// said to be missing, and are looked for again each time they are played.
TEST_F(MixerTest, ASoundStillOnItsWayIsNotMissingAndIsLookedForAgain) {
    struct OnItsWay : eng::assets::Delivery {
        bool arriving = true;
        eng::assets::PartState state(const std::string&) override { return eng::assets::PartState::Coming; }
        void ask(const std::string&) override {}
        float progress(const std::string&) override { return 0.f; }
        void prefer(const std::vector<std::string>&) override {}
        bool coming(const std::string&) override { return arriving; }
        void sayUnavailable(const std::string&) override {}
    };
    auto owned = std::make_unique<OnItsWay>();
    OnItsWay* delivery = owned.get();
    eng::assets::setDelivery(std::move(owned));
    eng::assets::clearMissing();
    const std::string file = "Not_Here_Yet.mp3";
    audio->playEffect(file);
    audio->playBackgroundMusic(file, true);
    EXPECT_TRUE(eng::assets::missing().empty());
    // Its pack has come without it: now it is missing, and said so.
    delivery->arriving = false;
    audio->playEffect(file);
    EXPECT_EQ(eng::assets::missing(), (std::vector<std::string>{file}));
    eng::assets::setDelivery(nullptr);
    eng::assets::clearMissing();
}

// The home scene's first frames come before the sound device is open: the
// music asked for at the start and the title voice 1.5 s later still sound,
// each where it would be by the time the device opens.
TEST(MixerOpeningTest, SoundsAskedForBeforeTheDeviceOpensStartOnTheSameTimeline) {
    const char* title = "Title_Sound.mp3";
    // The voice will be 0.3 s old when the device opens, so it needs enough left to be heard after
    // that.
    ASSERT_GT(eng::mp3Duration(*eng::assets::readFile(title)), 0.6);
    sdlrt::MixerAudio audio(sdlrt::MixerAudio::Opening::Later);
    EXPECT_TRUE(audio.opening());
    audio.playBackgroundMusic("BG.mp3", true);
    // The updates add up to 0.5 + 1.0 + 0.3 = 1.8 s. The click, asked for at 0.5 s, is 1.3 s old
    // at the opening and long over; the voice, asked for at 1.5 s, is 0.3 s in.
    audio.update(0.5f);
    uint32_t click = audio.playEffect(kShort);  // over long before the device opens
    audio.update(1.0f);
    uint32_t voice = audio.playEffect(title);
    uint32_t stopped = audio.playEffect(kLong);
    audio.stopEffect(stopped);
    audio.update(0.3f);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isEffectPlaying(voice));
    EXPECT_FALSE(audio.isEffectPlaying(stopped));

    audio.openNow();
    ASSERT_TRUE(audio.open());
    EXPECT_FALSE(audio.opening());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_NEAR(audio.musicPosition(), 1.8, 0.1) << "the music is as far in as the frames that ran";
    EXPECT_GE(audio.channelOf(voice), 0);
    EXPECT_TRUE(audio.isEffectPlaying(voice)) << "0.3 s of the voice is over, the rest is heard";
    EXPECT_EQ(audio.channelOf(click), -1) << "a sound that would have ended already is not played";
    EXPECT_EQ(audio.channelOf(stopped), -1) << "a sound stopped before the device opened is never heard";
    // Ids given before and after the opening belong to one growing sequence.
    uint32_t next = audio.playEffect(kShort);
    EXPECT_GT(next, voice);
    EXPECT_GE(audio.channelOf(next), 0) << "once open, sounds start at once";
}

TEST(MixerOpeningTest, ADeviceOpenedInTheBackgroundStartsTheMusicAskedForMeanwhile) {
    sdlrt::MixerAudio audio(sdlrt::MixerAudio::Opening::InBackground);
    audio.playBackgroundMusic("BG.mp3", true);
    EXPECT_TRUE(waitUntil(
        [&] {
            // Each poll adds a sixtieth of a second but waits only about 5 ms, and the opening
            // takes an unknown time, so the position is only checked not to be negative.
            audio.update(1 / 60.f);
            return !audio.opening();
        },
        10));
    ASSERT_TRUE(audio.open());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_GE(audio.musicPosition(), 0);
}

TEST_F(MixerTest, DecodedSoundsBeyondTheBudgetGoButNeverWhileTheyPlay) {
    audio->setSoundBudget(1);  // nothing is kept that need not be
    uint32_t voice = audio->playEffect(kLong);
    uint32_t click = audio->playEffect(kShort);
    EXPECT_TRUE(audio->isEffectPlaying(voice)) << "a playing sound is never let go of";
    EXPECT_GE(audio->channelOf(click), 0);
    EXPECT_EQ(audio->cachedChunks(), 2u);
    ASSERT_TRUE(waitUntil(
        [&] {
            audio->update(0.f);
            return !audio->isEffectPlaying(voice) && !audio->isEffectPlaying(click);
        },
        5));
    // The count is read after a new sound has been asked for: the voice and the click have gone
    // and only this one is left.
    uint32_t tap = audio->playEffect("Tap_3.mp3");
    EXPECT_GE(audio->channelOf(tap), 0);
    EXPECT_EQ(audio->cachedChunks(), 1u) << "the sounds that ended went";
    uint32_t again = audio->playEffect(kShort);
    EXPECT_GE(audio->channelOf(again), 0) << "decoded again when played again";
}
