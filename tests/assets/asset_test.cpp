// Every asset the game names exists, decodes, and reads the way the game
// reads it: pictures with SDL_image, the data files with our plist reader,
// every sound with the game's decoder.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/plist.h"

namespace {

// The bare names of the shipped list of assets.
std::vector<std::string> manifest() {
    std::vector<std::string> names;
    // An entry without a slash also works: rfind then gives npos, and adding 1 wraps it to 0, so
    // the whole entry is taken.
    for (const std::string& entry : eng::assets::listed()) names.push_back(entry.substr(entry.rfind('/') + 1));
    return names;
}

bool endsWith(const std::string& s, const std::string& e) {
    // The length test must come first, because the subtraction is unsigned and would wrap for a
    // text shorter than the ending.
    return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

class AssetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { eng::assets::setRoot(ASSET_DIR); }
};

TEST_F(AssetTest, EveryNameOfTheManifestIsThere) {
    std::vector<std::string> names = manifest();
    // Guards against an empty or cut-off list, with which the loop below would find nothing
    // missing and pass.
    ASSERT_GT(names.size(), 500u);
    std::vector<std::string> missing;
    for (const std::string& n : names)
        if (!eng::assets::exists(n)) missing.push_back(n);
    // front() on an empty vector would be undefined, but the message is evaluated only when the
    // check fails, and then there is at least one name.
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << missing.front();
}

TEST_F(AssetTest, EveryPictureDecodes) {
    int pictures = 0;
    for (const std::string& n : manifest()) {
        if (!endsWith(n, ".png")) continue;
        SDL_RWops* rw = eng::assets::open(n);
        if (!rw) continue;  // reported by the test above
        // The 1 hands the stream over to SDL_image, which closes it even when decoding fails, so
        // it must not be closed here.
        SDL_Surface* s = IMG_Load_RW(rw, 1);
        EXPECT_NE(s, nullptr) << n << ": " << IMG_GetError();
        if (s) {
            EXPECT_GT(s->w, 0) << n;
            SDL_FreeSurface(s);
        }
        ++pictures;
    }
    // Shows that the loop really met pictures; a wrong ending or an empty list would otherwise
    // pass.
    EXPECT_GT(pictures, 300);
}

TEST_F(AssetTest, TheDataFilesReadWithTheGamesReader) {
    eng::plist::Value db = eng::plist::load("Database_1.plist");
    // Sets count from 1 but the items within a set from 0: the first name of set 2 needs
    // "L1_Item_2_0.png" and "L12_Item_S0.mp3".
    for (int set = 1; set <= 6; ++set) {
        auto names = db.at("Level_1").at("Item_" + std::to_string(set)).strings();
        EXPECT_GE(names.size(), 8u) << set;
        EXPECT_LE(names.size(), 12u) << set;
        for (size_t k = 0; k < names.size(); ++k) {
            const std::string& name = names[k];
            EXPECT_LE(name.size(), 12u) << name;
            // Plain capitals only: a space, digit or accented letter in the data fails here.
            for (char c : name) EXPECT_TRUE(c >= 'A' && c <= 'Z') << name;
            EXPECT_TRUE(eng::assets::exists("L1_Item_" + std::to_string(set) + "_" + std::to_string(k) + ".png"))
                << name;
            EXPECT_TRUE(eng::assets::exists("L1" + std::to_string(set) + "_Item_S" + std::to_string(k) + ".mp3"))
                << name;
        }
    }
    EXPECT_EQ(db.at("Level_2").at("Numbers").size(), 31u);
    EXPECT_GE(db.at("Level_2").at("Coins").size(), 4u);

    eng::plist::Value g = eng::plist::load("gamedata.plist");
    const eng::plist::Value& letters = g.at("GameMode_1");
    EXPECT_EQ(letters.size(), 26u);
    for (size_t n = 1; n <= letters.size(); ++n) {
        // The spelling "Latter" is that of the key in the data file and has to stay. Keys count
        // from 1, up to 26.
        const eng::plist::Value& letter = letters.at("Current_Latter_" + std::to_string(n));
        size_t strokes = letter.at("Line").size();
        EXPECT_GE(strokes, 1u) << n;
        for (size_t k = 1; k <= strokes; ++k) {
            std::string key = "Line_" + std::to_string(k);
            // The result is not used. The call itself is the check, since at() throws on a missing
            // key and that fails the test.
            letter.at("Line").at(key).string();
            EXPECT_GE(letter.at("Line_Point").at(key).size(), 1u) << n << " " << key;
        }
    }
}

// Samples of a decoded sound, mono 16-bit at 44.1 kHz as the mixer hands them.
class SoundTest : public AssetTest {
protected:
    static void SetUpTestSuite() {
        // This static function hides the one of AssetTest, so the asset root is set only because
        // it is called here.
        AssetTest::SetUpTestSuite();
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        // Mix_LoadWAV_RW converts sounds to the format opened here. Reading abuf as int16_t and
        // counting two bytes a sample both depend on it being 16-bit mono.
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        // Undone in the reverse order of the set-up: the device first, then the decoders, then SDL
        // itself.
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};

TEST_F(SoundTest, EverySoundDecodesAndStartsAtOnce) {
    int sounds = 0;
    for (const std::string& n : manifest()) {
        if (!endsWith(n, ".mp3")) continue;
        SDL_RWops* rw = eng::assets::open(n);
        if (!rw) continue;
        Mix_Chunk* c = Mix_LoadWAV_RW(rw, 1);
        ASSERT_NE(c, nullptr) << n << ": " << Mix_GetError();
        const int16_t* s = reinterpret_cast<const int16_t*>(c->abuf);
        // alen is in bytes, and a mono 16-bit sample takes two.
        size_t count = c->alen / 2;
        // 441 samples are 10 ms at 44.1 kHz, so a sound that decodes to next to nothing fails.
        EXPECT_GT(count, 441u) << n;
        if (n != "BG.mp3") {
            // Leading silence under 30 ms: the first sample above -50 dB.
            size_t first = 0;
            while (first < count && std::abs(int(s[first])) < 104) ++first;
            // The limit is 0.030 * 44100 = 1323 samples. The 104 above is -50 dB of full scale:
            // 32768 / 316.2 is about 103.6. A sound that is quiet throughout leaves first equal to
            // count, so it fails too unless it is shorter than the limit.
            EXPECT_LT(first, size_t(0.030 * 44100)) << n << " starts with " << first * 1000 / 44100 << " ms of silence";
        }
        Mix_FreeChunk(c);
        ++sounds;
    }
    EXPECT_GT(sounds, 200);
}

TEST_F(SoundTest, TheMusicLoopHasItsExactLength) {
    std::ifstream in(BG_SAMPLES_FILE);
    size_t want = 0;
    // Fails both when the file cannot be opened and when it does not begin with a number.
    ASSERT_TRUE(in >> want) << BG_SAMPLES_FILE;
    SDL_RWops* rw = eng::assets::open("BG.mp3");
    ASSERT_TRUE(rw);
    Mix_Chunk* c = Mix_LoadWAV_RW(rw, 1);
    ASSERT_NE(c, nullptr);
    // Compared without tolerance, because padding left at either end by the encoder would add
    // samples and be heard as a gap when the loop comes round.
    EXPECT_EQ(c->alen / 2, want);  // mono, 16 bits
    Mix_FreeChunk(c);
}

}  // namespace
