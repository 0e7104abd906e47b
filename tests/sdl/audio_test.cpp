// The mixer on SDL's dummy audio driver (it plays in real time, silently).
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"
#include "platform/sdl/sdl_audio.h"

namespace {

const char* kShort = "Tap_1.mp3";   // a click, well under half a second
const char* kLong = "LS_L1_7.mp3";  // a voice line of almost two seconds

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
        ASSERT_GT(eng::mp3Duration(*eng::assets::readFile(kLong)), 1.0);
        ASSERT_LT(eng::mp3Duration(*eng::assets::readFile(kShort)), 0.5);
        audio = std::make_unique<sdlrt::MixerAudio>();
        ASSERT_TRUE(audio->open()) << "the dummy audio driver should always open";
    }
    void TearDown() override { audio.reset(); }
};

}  // namespace

TEST_F(MixerTest, EndedIdNeverStopsANewerSoundOnTheSameChannel) {
    uint32_t first = audio->playEffect(kShort);
    int channel = audio->channelOf(first);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(audio->isEffectPlaying(first));
    ASSERT_TRUE(waitUntil([&] { return !audio->isEffectPlaying(first); }, 3.0)) << "the click never ended";

    uint32_t second = audio->playEffect(kLong);
    ASSERT_EQ(audio->channelOf(second), channel) << "the freed channel is taken again";
    EXPECT_NE(second, first);
    audio->stopEffect(first);  // already over: nothing happens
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
    EXPECT_GT(audio->playEffect(kShort), loops.back()) << "ids keep growing after a stop all";
    EXPECT_EQ(audio->cachedChunks(), 2u) << "each sound is decoded once";
}

TEST_F(MixerTest, MusicPausesAndResumes) {
    audio->playBackgroundMusic("BG.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    SDL_Delay(400);
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    double at = audio->musicPosition();
    EXPECT_GT(at, 0.1);
    SDL_Delay(400);
    EXPECT_NEAR(audio->musicPosition(), at, 0.05) << "paused music stands still";
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    SDL_Delay(300);
    double later = audio->musicPosition();
    EXPECT_GT(later, at + 0.1) << "it goes on from where it stopped";
    EXPECT_LT(later, at + 0.8) << "it goes on from where it stopped, not from the start or past the pause";
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}
