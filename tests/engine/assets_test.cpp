// Finding assets through the list at the top of the asset root: a name is
// found where the list says and nowhere else, whatever lies in the folder.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets.h"
#include "platform/headless/runtime.h"

namespace {

namespace fs = std::filesystem;

// Each test starts with the same four files and no MANIFEST, and writes the list it needs before
// calling setRoot.
class AssetListTest : public ::testing::Test {
protected:
    headless::Runtime rt{1};
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::path(::testing::TempDir()) / ("pw_asset_list_" + std::to_string(::getpid()));

    void SetUp() override {
        // Clears what a run that ended before TearDown may have left. The subfolders must exist
        // before write, since ofstream does not create them.
        fs::remove_all(dir);
        fs::create_directories(dir / "images");
        fs::create_directories(dir / "sounds");
        write("images/a.png", "picture a");
        write("sounds/b.mp3", "sound b");
        write("sounds/a.png", "a second a.png, listed after the first");
        write("loose.txt", "in the folder but not in the list");
    }
    void TearDown() override {
        // The asset root outlives the test, so it is put back before the folder it points to is
        // deleted.
        eng::assets::setRoot(eng::assets::defaultRoot());
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // setRoot reads it. Writing the same path again replaces the contents.
    void write(const std::string& path, const std::string& text) { std::ofstream(dir / path) << text; }
    // Each log line ends in a newline, so comparing the result whole also checks how many lines
    // were logged.
    std::string logs() const {
        std::string s;
        for (const auto& r : rt.records())
            if (r.kind == "log") s += r.text + "\n";
        return s;
    }
};

TEST_F(AssetListTest, ANameIsFoundWhereTheListSaysAndNowhereElse) {
    // The list mixes a comment, a CRLF ending, a blank line, a second a.png and a file that does
    // not exist. Three entries remain: sounds/a.png is dropped because its name is taken, while
    // gone/c.png stays, as listing does not depend on the file being there.
    write("MANIFEST", "# the test's assets\nimages/a.png\r\nsounds/b.mp3\n\nsounds/a.png\ngone/c.png\n");
    ASSERT_TRUE(eng::assets::setRoot(dir.string()));
    EXPECT_EQ(eng::assets::listed(), (std::vector<std::string>{"images/a.png", "sounds/b.mp3", "gone/c.png"}));
    EXPECT_NE(logs().find("a.png is listed twice"), std::string::npos) << logs();

    struct Case {
        const char* name;
        const char* contents;  // nullptr: not found
    };
    const Case cases[] = {
        {"a.png", "picture a"},                      // the first of the two listed
        {"b.mp3", "sound b"},   {"c.png", nullptr},  // listed, not there
        {"loose.txt", nullptr},                      // there, not listed: no folder is looked through
        {"MANIFEST", nullptr},                       // the list is not an asset
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = eng::assets::readFile(c.name);
        EXPECT_EQ(eng::assets::exists(c.name), c.contents != nullptr);
        // Asserts because the text is dereferenced below; for a name not found there is nothing to
        // read.
        ASSERT_EQ(text.has_value(), c.contents != nullptr);
        if (c.contents) {
            EXPECT_EQ(*text, c.contents);
        }
    }
    // A path is opened as it stands.
    auto loose = eng::assets::readFile((dir / "loose.txt").string());
    ASSERT_TRUE(loose);
    EXPECT_EQ(*loose, "in the folder but not in the list");
}

TEST_F(AssetListTest, WithoutAListEveryNameIsMissingAndTheLogSaysWhichListOnce) {
    struct Case {
        const char* what;
        std::string list;  // empty with `none`: no list at all
        bool none;
        std::string said;
    };
    std::string manifest = (dir / "MANIFEST").string();
    // The garbage string is given its length, 23, because it holds zero bytes that would otherwise
    // end it early. Its five newlines make the five lines counted in the message.
    const Case cases[] = {
        {"no list", "", true, "asset list not found: " + manifest},
        {"an empty list", "", false, "asset list " + manifest + " names no assets (it is empty)"},
        {"only comments", "# nothing\n\n", false, "asset list " + manifest + " names no assets (it is empty)"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\n\x01\x02\x03\n/\n", 23), false,
         "asset list " + manifest + " names no assets (5 lines that are not file names)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The four cases share one folder and one runtime, so records, missing names and the old
        // list are cleared first. A log line left from the case before would break the whole-text
        // comparison below.
        rt.clearRecords();
        eng::assets::clearMissing();
        fs::remove(dir / "MANIFEST");
        if (!c.none) write("MANIFEST", c.list);
        // setRoot returns false when the list gives no names, and leaves the list of assets empty.
        ASSERT_FALSE(eng::assets::setRoot(dir.string()));
        EXPECT_TRUE(eng::assets::listed().empty());
        // Every name asked for is missing, and the one line has said so.
        for (const char* name : {"a.png", "b.mp3", "Database_1.plist", "a.png"}) {
            EXPECT_FALSE(eng::assets::exists(name));
            eng::assets::reportMissing(name, "picture not found");
        }
        // Four reports give three missing names, since a.png is asked for twice.
        EXPECT_EQ(eng::assets::missing().size(), 3u);
        // The whole log is the one line from setRoot, so reportMissing must add no line for each
        // name.
        EXPECT_EQ(logs(), c.said + "; every picture, sound and data file is missing\n");
    }
}

TEST_F(AssetListTest, LinesThatAreNoFileNamesAreLeftOutInOneLine) {
    // The second and fourth lines are not file names. The good lines around them are kept, so
    // setRoot still succeeds, and both bad lines are counted in a single log line.
    write("MANIFEST", "images/a.png\n\x01\x02garbage\nsounds/b.mp3\n/\n");
    ASSERT_TRUE(eng::assets::setRoot(dir.string()));
    EXPECT_EQ(eng::assets::listed(), (std::vector<std::string>{"images/a.png", "sounds/b.mp3"}));
    EXPECT_EQ(logs(), (dir / "MANIFEST").string() + ": 2 lines are not file names; they are left out\n");
}

TEST_F(AssetListTest, EveryFileGoesThroughTheOpenerWithItsPathBelowTheRoot) {
    std::vector<std::string> asked;
    // Notes each path in the order asked, and returns null for any path the package does not hold.
    auto opener = [&](const std::string& path) -> SDL_RWops* {
        asked.push_back(path);
        // SDL_RWFromConstMem reads from the caller's memory without copying it, so the bytes are
        // static to outlive the call. The size less 1 leaves out the closing zero, which would
        // otherwise be read as part of the text.
        static const char kList[] = "images/a.png\n";
        static const char kPicture[] = "from the package";
        if (path == "pkg/MANIFEST") return SDL_RWFromConstMem(kList, sizeof kList - 1);
        if (path == "pkg/images/a.png") return SDL_RWFromConstMem(kPicture, sizeof kPicture - 1);
        return nullptr;
    };
    ASSERT_TRUE(eng::assets::setRoot("pkg", opener));
    auto text = eng::assets::readFile("a.png");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "from the package");
    EXPECT_FALSE(eng::assets::exists("b.mp3"));
    // Two paths only: the list when the root is set, and the picture when it is read. b.mp3 is not
    // in the list, so exists answers without calling the opener.
    EXPECT_EQ(asked, (std::vector<std::string>{"pkg/MANIFEST", "pkg/images/a.png"}));
}

}  // namespace
