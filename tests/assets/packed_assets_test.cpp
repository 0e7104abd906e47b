// The game with its assets packed in one archive, as they are inside an
// Android app package: nothing on disk, no folder to walk, every picture,
// sound, font and data file reachable only through the assets' opener.
// A child launches the game, picks connect the dots from the bubbles menu
// and plays it to its end.
#include <zip.h>

#include <SDL.h>

#include <map>
#include <set>
#include <string>

#include "engine/texture.h"
#include "tests/support/play.h"

namespace {

// Serves files out of a zip archive made from assets/ at build time.
class ZipSource {
public:
    explicit ZipSource(const char* archive) {
        int err = 0;
        zip_ = zip_open(archive, ZIP_RDONLY, &err);
    }
    ~ZipSource() {
        if (zip_) zip_close(zip_);
    }
    bool ok() const { return zip_ != nullptr; }

    SDL_RWops* open(const std::string& path) {
        ++opened_[path];
        auto it = contents_.find(path);
        if (it == contents_.end()) {
            zip_stat_t st;
            if (zip_stat(zip_, path.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return nullptr;
            zip_file_t* f = zip_fopen(zip_, path.c_str(), 0);
            if (!f) return nullptr;
            std::string data(size_t(st.size), '\0');
            zip_int64_t n = zip_fread(f, data.data(), st.size);
            zip_fclose(f);
            if (n != zip_int64_t(st.size)) return nullptr;
            it = contents_.emplace(path, std::move(data)).first;
        }
        // The bytes stay with the source for the whole test.
        return SDL_RWFromConstMem(it->second.data(), int(it->second.size()));
    }

    // How many files whose path ends with `ending` were opened.
    int openedEndingWith(const std::string& ending) const {
        int n = 0;
        for (const auto& [path, times] : opened_)
            if (path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
                ++n;
        return n;
    }
    bool opened(const std::string& path) const { return opened_.count(path) > 0; }

private:
    zip_t* zip_ = nullptr;
    std::map<std::string, std::string> contents_;
    std::map<std::string, int> opened_;
};

class PackedAssetsTest : public BasicPlayTest<::testing::Test> {
protected:
    ZipSource zip{PACKED_ASSETS};

    void SetUp() override {
        BasicPlayTest::SetUp();
        ASSERT_TRUE(zip.ok()) << PACKED_ASSETS;
        // Nothing decoded from the folder before this test may stand in.
        eng::Director::get().textures().clear();
        eng::TextMetrics::clear();
        ASSERT_TRUE(eng::assets::setRoot("", [this](const std::string& path) { return zip.open(path); }));
    }
    void TearDown() override {
        BasicPlayTest::TearDown();
        eng::Director::get().textures().clear();
        eng::TextMetrics::clear();
        eng::assets::setRoot(eng::assets::defaultRoot());
    }
};

TEST_F(PackedAssetsTest, AChildPlaysConnectTheDotsFromTheArchive) {
    EXPECT_TRUE(zip.opened("MANIFEST"));
    launch();
    wait(2.0);
    ASSERT_EQ(sceneName(), "HelloWorld");
    tapNode(byImage("Main_Btn_4.png"));
    wait(1.0);
    ASSERT_EQ(sceneName(), "Level_1");
    tapNode(byImage("Level_4_L2.png"));
    wait(1.5);
    ASSERT_EQ(sceneName(), "Level_4_2");

    const autoplay::Player* player = autoplay::playerFor("Level_4_2");
    ASSERT_NE(player, nullptr);
    autoplay::Result r = autoplay::play(rt, *player, 0.25, 7, 900);
    ASSERT_TRUE(r.completed) << r.failure;
    EXPECT_GT(r.rightMoves, 0);

    // Every kind of asset came out of the archive: pictures, sounds, the
    // font, particle descriptions and both data files.
    EXPECT_GT(zip.openedEndingWith(".png"), 20);
    EXPECT_GT(zip.openedEndingWith(".mp3"), 5);
    EXPECT_TRUE(zip.opened("fonts/ARLRDBD.ttf"));
    EXPECT_GT(zip.openedEndingWith("_Part.plist"), 0);
    EXPECT_TRUE(zip.opened("data/gamedata.plist"));
}

TEST_F(PackedAssetsTest, ANameMissingFromTheArchiveIsReportedByName) {
    // An archive without the list: every name is missing, each reported once.
    eng::assets::setRoot("packed", [this](const std::string& path) { return zip.open(path); });
    rt.clearRecords();
    startScene("HelloWorld");
    wait(0.5);
    auto missing = play::ofKind(rt, "missing");
    ASSERT_FALSE(missing.empty());
    std::set<std::string> names;
    for (const auto& m : missing) EXPECT_TRUE(names.insert(m.file).second) << m.file << " reported twice";
    EXPECT_TRUE(names.count("Main_BG.png"));
    rt.clearRecords();  // the misses were meant
}

}  // namespace
