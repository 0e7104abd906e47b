// Files that look valid and are not, each alone in a copy of the game's
// assets: a font cut to its first half, a particle description whose numbers
// are not numbers, a sound too short to be one and a sound longer than any
// the game may hold. Each is said in one line naming the file, and the game
// goes on as it would without it: labels measure nothing, a burst ends as the
// game's longest ends, the sound is not played. Every file goes through an
// opener that counts how often each is opened: a burst reads its file once
// and a label does not look for its font again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/plist.h"
#include "tests/engine/fixture.h"

using namespace eng;

namespace {

namespace fs = std::filesystem;

std::string gameFile(const std::string& name) { return *assets::readFile(name); }

// The MPEG frames of a real sound repeated until it lasts `seconds`.
std::string soundLasting(double seconds) {
    std::string one = gameFile("Tap_2.mp3");
    std::string frames = one.substr(one.find("\xff\xfb") == std::string::npos ? 0 : one.find("\xff\xfb"));
    std::string out;
    while (mp3Duration(out) < seconds) out += frames;
    return out;
}

class BrokenFileTest : public EngineTest {
protected:
    fs::path dir = fs::temp_directory_path() / ("pw_broken_files_" + std::to_string(::getpid()));
    std::map<std::string, int> opened;  // by bare name

    void TearDown() override {
        assets::setRoot(assets::defaultRoot());
        fs::remove_all(dir);
    }
    // The game's assets, with `name` replaced by `bytes`; each file opened
    // through a counting opener.
    void useAssetsWith(const std::string& name, const std::string& bytes) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string from = assets::defaultRoot();
        std::ifstream in(fs::path(from) / "MANIFEST");
        std::ofstream list(dir / "MANIFEST");
        for (std::string entry; std::getline(in, entry);) {
            if (entry.empty()) continue;
            std::string bare = fs::path(entry).filename().string();
            list << bare << "\n";
            if (bare != name) fs::create_symlink(fs::absolute(fs::path(from) / entry), dir / bare);
        }
        list.close();
        std::ofstream(dir / name, std::ios::binary) << bytes;
        assets::clearMissing();  // a name said in the case before is said again
        ASSERT_TRUE(assets::setRoot(dir.string(), [this](const std::string& path) {
            ++opened[fs::path(path).filename().string()];
            return SDL_RWFromFile(path.c_str(), "rb");
        }));
    }
    std::vector<std::string> linesNaming(const std::string& file) {
        std::vector<std::string> lines;
        for (auto& r : rt.records())
            if (r.kind == "log" && r.text.find(file) != std::string::npos) lines.push_back(r.text);
        return lines;
    }
};

TEST_F(BrokenFileTest, EachIsSaidInOneLineAndTheGameGoesOnWithoutIt) {
    std::string font = gameFile("ARLRDBD.ttf");
    std::string particles =
        std::regex_replace(gameFile("Posi_Part.plist"), std::regex("<real>[^<]*</real>"), "<real>nan</real>");
    struct Case {
        const char* file;
        std::string bytes;
        const char* said;
        std::function<void()> play;
    };
    const Case cases[] = {
        {"ARLRDBD.ttf", font.substr(0, font.size() / 2), "font cannot draw 62 of the game's 62 letters and digits",
         [this] {
             for (int size : {40, 80, 40}) {
                 Label* l = Label::create("12 CAT", "ARLRDBD.ttf", float(size));
                 layer->addChild(l);
                 EXPECT_EQ(l->getContentSize().width, 0) << "a font that draws nothing measures nothing";
             }
             EXPECT_EQ(opened["ARLRDBD.ttf"], 1) << "judged once, at its first size";
         }},
        {"Posi_Part.plist", particles, "Posi_Part.plist: duration, angle, angleVariance and 41 more are not a number",
         [this] {
             // A burst on every press, as the number keyboard makes them.
             std::vector<ParticleSystem*> bursts;
             for (int press = 0; press < 30; ++press) {
                 bursts.push_back(ParticleSystem::create("Posi_Part.plist"));
                 layer->addChild(bursts.back());
                 wait(0.1);
             }
             EXPECT_LE(bursts.front()->config().duration, kLongestEmission);
             wait(kLongestEmission + kLongestLife + 0.1);
             for (ParticleSystem* p : bursts) EXPECT_EQ(p->particleCount(), 0) << "every burst has ended";
             EXPECT_EQ(opened["Posi_Part.plist"], 1) << "read once for all the bursts";
         }},
        {"Tap_2.mp3", std::string("\xff\xfb\x90\x64\x00\x00\x00\x00", 8), "Tap_2.mp3: sound cannot be decoded",
         [this] {
             for (int k = 0; k < 2; ++k) Director::get().audio().playEffect("Tap_2.mp3");
             EXPECT_EQ(opened["Tap_2.mp3"], 1);
         }},
        {"Tap_2.mp3", soundLasting(kLongestSound + 5), "s, longer than a sound may (60 s)",
         [this] {
             EXPECT_EQ(opened["Tap_2.mp3"], 0) << "not asked for yet";
             uint32_t id = Director::get().audio().playEffect("Tap_2.mp3");
             EXPECT_FALSE(Director::get().audio().isEffectPlaying(id));
             Director::get().audio().playBackgroundMusic("Tap_2.mp3", true);
             EXPECT_EQ(opened["Tap_2.mp3"], 1) << "read once for the effect and the music";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        rt.clearRecords();
        opened.clear();
        useAssetsWith(c.file, c.bytes);
        c.play();
        std::vector<std::string> lines = linesNaming(c.file);
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "nothing said" : lines[0] + "\n" + lines[1]);
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
        wait(0.5);  // frames go on
        layer->removeAllChildren();
    }
}

// Every burst the game's own files describe ends within the longest burst,
// the one a description that is not what it should be is held to (those
// that emit for ever are the ambient ones, started and stopped by their
// scene).
TEST(LongestBurst, IsTheLongestOfTheGameOwnBursts) {
    float longestEmission = 0, longestLife = 0;
    for (const std::string& entry : assets::listed()) {
        if (entry.rfind("particles/", 0) != 0) continue;
        ParticleConfig c = ParticleSystem::readConfig(plist::load(entry.substr(entry.rfind('/') + 1)));
        if (c.duration < 0) continue;
        longestEmission = std::max(longestEmission, c.duration);
        longestLife = std::max(longestLife, c.life + c.lifeVar);
    }
    EXPECT_FLOAT_EQ(longestEmission, kLongestEmission);
    EXPECT_FLOAT_EQ(longestLife, kLongestLife);
}

}  // namespace
