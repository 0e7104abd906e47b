/*
 * Checks the property-list reader from two sides: values from a fixture file must come back with
 * the right type and content, and bad files or bad lookups must raise an Error whose text names
 * the file and the path. Fixtures are loaded from TEST_DATA_DIR, while the nesting test builds its
 * XML in memory and gives parseText a file name to use in messages. The error cases are lambdas in
 * a table, so a throw while loading and a throw while looking up are judged by the same loop.
 */
#include <gtest/gtest.h>

#include "engine/plist.h"

using eng::plist::Error;
using eng::plist::load;
using eng::plist::Value;

static std::string data(const char* f) { return std::string(TEST_DATA_DIR) + "/" + f; }

TEST(Plist, ReadsWhatPythonsPlistlibWrote) {
    Value root = load(data("nested.plist"));
    EXPECT_EQ(root.at("Level_1").at("Item_1").strings(), (std::vector<std::string>{"APPLE", "BANANA", "CHERRY"}));
    // An empty entry must be present with size zero; a missing key would throw from at() instead.
    EXPECT_EQ(root.at("Level_1").at("Item_2").size(), 0u);
    const Value& n = root.at("Numbers");
    EXPECT_EQ(n.at("count").integer(), 3);
    EXPECT_DOUBLE_EQ(n.at("ratio").real(), 0.25);
    EXPECT_EQ(n.at("negative").integer(), -7);
    EXPECT_TRUE(n.at("yes").boolean());
    EXPECT_FALSE(n.at("no").boolean());
    EXPECT_EQ(root.at("Unicode").at("greeting").string(), "h\u00e9llo w\u00f6rld \u2728");
    EXPECT_EQ(root.at("Unicode").at("\u00e9t\u00e9").string(), "summer");
    EXPECT_EQ(root.at("Unicode").at("emoji").string(), "\U0001F34E");
    EXPECT_EQ(root.at("Deep").at("a").at("b").at("c").at("d").at(1).at("e").string(), "found");
    // The blanks around the numbers must survive, so the reader may not trim string content.
    EXPECT_EQ(root.at("Points").at("p_2").string(), " 7 , 8 ");
}

TEST(Plist, ErrorsNameTheFileAndThePath) {
    // The lambdas below capture root by reference, so it has to outlive the table.
    Value root = load(data("nested.plist"));
    struct Case {
        const char* name;
        std::function<void()> access;
        const char* message;
    };
    std::vector<Case> cases = {
        {"missing key", [&] { root.at("Level_1").at("Item_9"); }, "nested.plist: Level_1/Item_9: no such key"},
        {"wrong type", [&] { root.at("Level_1").at("Item_1").string(); },
         "nested.plist: Level_1/Item_1: expected a string, found an array"},
        {"short list", [&] { root.at("Level_1").at("Item_1").at(5); },
         "nested.plist: Level_1/Item_1: needs an element 5 but holds only 3"},
        {"deep", [&] { root.at("Deep").at("a").at("b").at("c").at("d").at(1).at("f"); },
         "nested.plist: Deep/a/b/c/d[1]/f: no such key"},
        {"missing file", [&] { load(data("no_such.plist")); }, "no_such.plist: file not found"},
        {"truncated", [&] { load(data("truncated.plist")); }, "truncated.plist: not a readable property list"},
        {"key without value", [&] { load(data("malformed.plist")); },
         "malformed.plist: (root): key \"b\" has no value"},
        {"not xml", [&] { load(data("not_a_plist.plist")); }, "not_a_plist.plist: not a readable property list"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.access();
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            // load is given a path with its directory, so the expected message is searched for
            // within the text, not compared with the whole.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Arrays nested `depth` levels deep around one string.
static std::string nestedArrays(int depth) {
    // A depth of 2 gives two opening array tags, the string and two closing tags, all inside one
    // plist element.
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) xml += "<array>";
    xml += "<string>x</string>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml + "</plist>";
}

// A file nested deeper than the limit is refused with its name and depth
// (a hundred thousand levels once overflowed the reader's stack); one at
// the limit still reads.
TEST(Plist, NestingDeeperThanTheLimitIsRefusedWithTheFileAndTheDepth) {
    Value v = eng::plist::parseText(nestedArrays(eng::plist::kMaxDepth), "deep.plist");
    EXPECT_TRUE(v.isArray());
    // Both depths expect the same message, with the limit plus one as the depth: the reader has to
    // stop at the first level too many and not count all 100000.
    for (int depth : {eng::plist::kMaxDepth + 1, 100000}) {
        SCOPED_TRACE(depth);
        try {
            eng::plist::parseText(nestedArrays(depth), "deep.plist");
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "deep.plist: nested " + std::to_string(eng::plist::kMaxDepth + 1) +
                                                 " levels deep, more than the 100 a data file may have");
        }
    }
}
