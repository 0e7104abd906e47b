// Name building, played on the headless runtime: the boxes and the shuffled
// tiles of the chosen name, the column grid, picking up a tile (its letter is
// heard), right and wrong drops, a repeated letter, completion with the
// spoken name and claps, the popup's buttons, and silence with sound off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "activities/category3/Level_3_2.h"
#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"
#include "tests/support/play.h"

using eng::Vec2;
using headless::Record;

namespace {

// Results of arithmetic or of movement are compared through this, to within 0.001 on each axis.
// Positions expected to be exact are compared with == instead.
bool near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; }

// Fixture for tests that play a whole scene. A test calls start(), which leaves a running scene in
// `rt` and its layer in `game`; the helpers below then act through those two. In this file tag 1
// marks a free tile or an empty box, and tag 2 a held or placed tile or a filled box.
class NameBuildingTest : public ::testing::Test {
protected:
    std::unique_ptr<headless::Runtime> rt;
    // Points into the scene that `rt` is running and is not owned here. Each start() replaces it,
    // so tile and box pointers taken before a new start() must not be kept.
    Level_3_2* game = nullptr;

    void SetUp() override { game::resetSharedState(); }
    void TearDown() override {
        // A test that has not called start() has no runtime to ask.
        if (!rt) return;
        EXPECT_TRUE(play::ofKind(*rt, "missing").empty()) << "assets asked for and not found:\n"
                                                          << play::missingList(*rt);
    }

    // Starts a scene with the given seed; `accept` may ask for another seed
    // (a name with a repeated letter, say); the first accepted one is kept.
    void start(uint64_t seed = 3, const std::function<bool(const std::string&)>& accept = {}) {
        // Seeds are tried in order, so start(5, ...) takes the first fitting one from 5 to 204 and
        // picks the same name on each run. The method returns void because the ASSERT and FAIL
        // macros leave it with a plain return; the result is handed over in `game`.
        for (uint64_t s = seed; s < seed + 200; ++s) {
            rt.reset();  // one runtime at a time: it owns the director while it lives
            // Without the reset above, this assignment would construct the new runtime before
            // destroying the old one.
            rt = std::make_unique<headless::Runtime>(s);
            eng::Scene* sc = game::createSceneByName("Level_3_2");
            ASSERT_NE(sc, nullptr);
            rt->runScene(sc);
            // The cast gives null if the scene holds another kind of layer, and the check below
            // stops the helper there.
            game = dynamic_cast<Level_3_2*>(headless::sceneLayer(rt->scene()));
            ASSERT_NE(game, nullptr);
            // A default-constructed std::function tests as false, so with no `accept` the first
            // seed is taken.
            if (!accept || accept(game->name())) return;
        }
        FAIL() << "no seed gave a fitting name";
    }
    eng::Node* scene() { return rt->scene(); }
    int n() { return game->letterTotal(); }
    std::string letterOf(eng::Node* node) { return textOn(node); }
    // The first tile, and the first empty box, showing this letter.
    int tileOf(const std::string& letter, int skip = 0) {
        // The && chain reaches `skip--` only on a free tile with the right letter, so `skip`
        // counts matches, not tiles. With skip = 1 the first match compares 1 with 0 and lowers
        // it, and the second match is returned. Placed tiles have tag 2 and are passed over; -1
        // means none is left.
        for (int k = 0; k < n(); ++k)
            if (letterOf(game->tile(k)) == letter && game->tile(k)->getTag() == 1 && skip-- == 0) return k;
        return -1;
    }
    // Works as tileOf() does, on the boxes. Since filled boxes drop out of the search, the same
    // call can give a different index after a drop.
    int boxOf(const std::string& letter, int skip = 0) {
        for (int k = 0; k < n(); ++k)
            if (letterOf(game->box(k)) == letter && game->box(k)->getTag() == 1 && skip-- == 0) return k;
        return -1;
    }
    // With `same` false this finds the first empty box whose letter differs from the tile's, which
    // is a wrong target for it; -1 means there is no such box.
    int boxWanting(bool same, int tile) {
        for (int k = 0; k < n(); ++k)
            if ((letterOf(game->box(k)) == letterOf(game->tile(tile))) == same && game->box(k)->getTag() == 1) return k;
        return -1;
    }
    // The drag begins where the tile lies now, so the tile must be free and at rest when this is
    // called.
    void dragTile(int k, Vec2 to) { rt->drag(game->tile(k)->getPosition(), to, 10); }
    // Takes the first free tile with the box's letter, so with a repeated letter it need not be a
    // particular one. The tag is checked at once, so that a refused drop is reported at the box
    // where it happened.
    void fill(int box) {
        int k = tileOf(letterOf(game->box(box)));
        ASSERT_GE(k, 0);
        dragTile(k, game->box(box)->getPosition());
        ASSERT_EQ(game->box(box)->getTag(), 2);
    }
    // Boxes already filled are skipped, so this also finishes a name that is partly built. Filling
    // the last box sets off the completion.
    void fillAll() {
        for (int b = 0; b < n(); ++b)
            if (game->box(b)->getTag() == 1) fill(b);
    }
    // An empty prefix matches every sound, which is how the tests check for silence. Counts run on
    // from the last clearRecords() or start(), so a test that wants only the newest sounds clears
    // first.
    std::vector<Record> played(const std::string& prefix = "") { return play::effects(*rt, "play", prefix); }
    std::vector<Record> stopped(const std::string& prefix) { return play::effects(*rt, "stop", prefix); }
    std::vector<Record> sceneChanges() { return play::sceneChanges(*rt); }
    // Gives null when no node shows the image or the node is not a button; one test uses that to
    // check that a button is absent.
    eng::Button* button(const std::string& image) {
        return dynamic_cast<eng::Button*>(headless::firstByImage(scene(), image));
    }
    // The files are numbered from 1 for 'A', so "C" gives 67 - 65 + 1 = 3 and "Alphabet_3.mp3".
    // The letter must be a capital.
    std::string alphabetVoice(const std::string& letter) {
        return eng::strFormat("Alphabet_%d.mp3", letter[0] - 'A' + 1);
    }
};

TEST(NameBuildingRows, ColumnGridFollowsTheNameLength) {
    struct Case {
        int n;
        float rowStart, step, f;
    };
    // The row is centred from 3 to 9 letters: for 5, 312 + 100 * 4 / 2 = 512. From 10 letters it
    // starts at 60 and the step shrinks, which keeps the last column near the right side: 60 + 9 *
    // 100 = 960 for 10 and 60 + 13 * 70 = 970 for 14. Past 14 the values stay as they are, as the
    // case of 20 shows.
    const Case cases[] = {{1, 60, 100, 1},     {2, 60, 100, 1},    {3, 412, 100, 1},   {5, 312, 100, 1},
                          {9, 112, 100, 1},    {10, 60, 100, 1},   {11, 60, 90, 0.8f}, {12, 60, 82, 0.75f},
                          {13, 60, 76, 0.75f}, {14, 60, 70, 0.7f}, {20, 60, 70, 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Level_3_2::Row r = Level_3_2::rowFor(c.n);
        EXPECT_FLOAT_EQ(r.rowStart, c.rowStart);
        EXPECT_FLOAT_EQ(r.step, c.step);
        EXPECT_FLOAT_EQ(r.f, c.f);
        // From 3 to 9 letters the row is centred on the middle of the screen.
        if (c.n >= 3 && c.n <= 9) {
            EXPECT_FLOAT_EQ(r.rowStart + r.step * float(c.n - 1) / 2, 512.f);
        }
    }
}

TEST(NameBuildingRows, DivideNameKeepsEachUtf8SequenceTogether) {
    struct Case {
        std::string name;
        std::vector<std::string> parts;
    };
    // The cases cover sequences of one to four bytes. The three-byte one is written as two
    // literals because a hex escape takes in every hex digit that follows, so an "A" directly
    // after \xAC would be read as part of it.
    const Case cases[] = {
        {"CAT", {"C", "A", "T"}},
        {"CAF\xC3\x89", {"C", "A", "F", "\xC3\x89"}},
        {"\xE2\x82\xAC"
         "A",
         {"\xE2\x82\xAC", "A"}},
        {"\xF0\x9F\x90\xB1!", {"\xF0\x9F\x90\xB1", "!"}},
        {"A\xE2\x82", {"A", "\xE2", "\x82"}},  // a sequence cut short counts byte by byte
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Level_3_2::Divide_Name(c.name), c.parts);
    }
}

TEST_F(NameBuildingTest, TheNameStandsInBoxesOverItsShuffledTiles) {
    start();
    // The banner must be hidden before anything else is recorded.
    EXPECT_EQ(rt->records().front().name, "HideBanner");
    EXPECT_TRUE(headless::inputOpen(scene())) << "input is open as soon as the scene stands";
    EXPECT_TRUE(played().empty()) << "the name is not spoken until the sound button is tapped";
    // Looks through the labels for a '/', as in a count like "2/5". The cast gives null for nodes
    // that are not labels, and those are passed over.
    EXPECT_EQ(headless::findAll(scene(),
                                [](eng::Node* x) {
                                    auto* l = dynamic_cast<eng::Label*>(x);
                                    return l && l->getString().find('/') != std::string::npos;
                                })
                  .size(),
              0u)
        << "no progress counter";
    EXPECT_EQ(button("Back_BTN.png")->getPosition(), ref(80, 600));
    EXPECT_EQ(button("Sound_On_BTN.png")->getPosition(), ref(950, 600));
    // The popup's frame waits at height 1168 while the name is being built; on completion it comes
    // down to 384.
    EXPECT_EQ(headless::firstByImage(scene(), "LC_Frame.png")->getPosition(), ref(512, 1168));
    EXPECT_EQ(button("Next_BTN.png")->getScaleX(), 1.f);
    // Both popup buttons exist from the start, so they must be disabled until the popup is down.
    EXPECT_FALSE(button("Next_BTN.png")->isTouchEnabled());
    EXPECT_FALSE(button("Home_BTN.png")->isTouchEnabled());
    EXPECT_EQ(button("Replay_BTN.png"), nullptr);

    // The set and the index together pick the picture file: set 2 with index 5 gives
    // "L1_Item_2_5.png".
    int set = game->chosenSet();
    EXPECT_TRUE(set == 1 || set == 2);
    eng::Node* picture = headless::firstByImage(scene(), eng::strFormat("L1_Item_%d_%d.png", set, game->chosenIndex()));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getParent(), headless::firstByImage(scene(), "L32_Frame.png"));

    const std::string& name = game->name();
    // The size counts bytes, so this holds only if each letter of the name is a single byte. The
    // substr() below relies on the same thing.
    ASSERT_EQ(n(), int(name.size()));
    Level_3_2::Row row = Level_3_2::rowFor(n());
    std::string tiles;
    for (int k = 0; k < n(); ++k) {
        // Box k and tile k share a column: with 5 letters they stand at 312, 412, 512, 612 and
        // 712, the boxes at height 230 and the tiles at 100.
        float x = row.rowStart + float(k) * row.step;
        EXPECT_TRUE(near(game->box(k)->getPosition(), ref(x, 230)));
        EXPECT_TRUE(near(game->tile(k)->getPosition(), ref(x, 100)));
        EXPECT_EQ(letterOf(game->box(k)), name.substr(size_t(k), 1));
        // The letter shows faintly in an empty box as a hint and turns fully opaque once the box
        // is filled.
        EXPECT_EQ(game->boxLetter(k)->getOpacity(), 100);
        EXPECT_EQ(game->box(k)->getTag(), 1);
        EXPECT_EQ(game->tile(k)->getTag(), 1);
        EXPECT_EQ(game->tile(k)->getScaleX(), kSx);
        tiles += letterOf(game->tile(k));
    }
    // The order of the tiles is random, so both strings are sorted before comparing. This also
    // checks that a repeated letter has as many tiles as it has places in the name.
    std::string a = tiles, b = name;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "the tiles carry the name's letters";
}

TEST_F(NameBuildingTest, NamesAndShufflesVaryOverScenesAndMayComeOutInOrder) {
    // Three slots let the set numbers 1 and 2 serve as indexes directly; slot 0 stays unused.
    int sets[3] = {0, 0, 0}, inOrder = 0;
    for (uint64_t s = 1; s <= 60; ++s) {
        start(s);
        ++sets[game->chosenSet()];
        std::string tiles;
        for (const std::string& l : game->tileOrder()) tiles += l;
        // The comparison adds 1 when the tiles happen to spell the name.
        inOrder += tiles == game->name();
    }
    // Over 60 seeds each set must come up at least 11 times, a loose bound that still catches a
    // choice stuck on one set.
    EXPECT_GT(sets[1], 10);
    EXPECT_GT(sets[2], 10);
    EXPECT_GT(inOrder, 0) << "a shuffle may leave the name as it is";
}

TEST_F(NameBuildingTest, APickedTileSaysItsLetterAndARightDropFillsTheBox) {
    start();
    int k = 0;
    std::string letter = letterOf(game->tile(k));
    // The box is looked up before the touch, while its tag is still 1.
    int b = boxOf(letter);
    rt->touchDown(game->tile(k)->getPosition());
    // Checked between touch-down and the first move, so the voice must come from picking the tile
    // up and not from dragging or dropping it.
    auto voices = played("Alphabet_");
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].file, alphabetVoice(letter));
    // The shared Idea_Sound must hold the id of this very play; the spoken name keeps its id in
    // VocalSound instead.
    EXPECT_EQ(Idea_Sound, voices[0].id);
    // A held tile already has tag 2. It keeps it when placed and goes back to 1 when sent home.
    EXPECT_EQ(game->tile(k)->getTag(), 2);
    rt->touchMove(game->box(b)->getPosition());
    EXPECT_EQ(game->tile(k)->getLocalZOrder(), 5);
    rt->touchUp(game->box(b)->getPosition());

    // After a right drop the tile is hidden but still moved onto the box; the box itself shows the
    // letter, with a new image and full opacity.
    EXPECT_FALSE(game->tile(k)->isVisible());
    EXPECT_TRUE(near(game->tile(k)->getPosition(), game->box(b)->getPosition()));
    EXPECT_EQ(game->tile(k)->getTag(), 2);
    EXPECT_EQ(game->box(b)->getTag(), 2);
    EXPECT_EQ(game->box(b)->getFileName(), "L32_Box_3.png");
    EXPECT_EQ(game->boxLetter(b)->getOpacity(), 255);
    EXPECT_EQ(game->boxLetter(b)->style().color.r, 0);
    EXPECT_EQ(played("Tap_2.mp3").size(), 1u);
    ASSERT_EQ(stopped("Alphabet_").size(), 1u) << "the letter voice stops at the drop";
    eng::Node* sparks = headless::firstByImage(scene(), "Touch_Part.plist");
    ASSERT_NE(sparks, nullptr);
    EXPECT_TRUE(near(sparks->getPosition(), game->box(b)->getPosition()));
    EXPECT_EQ(sparks->getLocalZOrder(), 100);
    EXPECT_TRUE(played("Swipe_S.mp3").empty());

    // The placed tile is out of play: a touch where it lies picks nothing up.
    rt->tap(game->box(b)->getPosition());
    EXPECT_EQ(played("Alphabet_").size(), 1u);
}

TEST_F(NameBuildingTest, WrongDropsSendTheTileHomeWithASwipe) {
    struct Case {
        const char* name;
        // Drags tile k somewhere wrong.
        std::function<void(int k)> drop;
    };
    // The lambdas read `game` through the fixture when they are called, so they act on the scene
    // that start() has just made for their case.
    std::vector<Case> cases = {
        {"outside every box", [&](int k) { dragTile(k, ref(900, 450)); }},
        {"lifted where it was picked up", [&](int k) { rt->tap(game->tile(k)->getPosition()); }},
        {"on a box that wants another letter",
         [&](int k) { dragTile(k, game->box(boxWanting(false, k))->getPosition()); }},
        {"on a filled box",
         [&](int k) {
             // Tile k fills its box; another free tile (of any letter, even
             // the same one) is then dropped on that box.
             int b = boxOf(letterOf(game->tile(k)));
             fill(b);
             // The name has at least three letters here, so at least two tiles are still free
             // after the fill and the search ends.
             int other = 0;
             while (game->tile(other)->getTag() != 1) ++other;
             // Drops the sounds of the right drop above, so that the checks after the case see
             // only the wrong one.
             rt->clearRecords();
             dragTile(other, game->box(b)->getPosition());
         }},
        {"released beside the right box while the tile still overlaps it",
         [&](int k) {
             Vec2 c = game->box(boxOf(letterOf(game->tile(k))))->getPosition();
             Vec2 beside{c.x, c.y + 57.f};  // outside the box, the dot still on it
             // The finger passes over the middle of the right box before leaving it. The case
             // shows that the place of release decides, not the boxes crossed on the way.
             rt->touchDown(game->tile(k)->getPosition());
             rt->touchMove(c);
             rt->touchMove(beside);
             rt->touchUp(beside);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(5, [](const std::string& name) { return name.size() >= 3; });
        // In a name with two different letters some box always differs from tile 0, so k stays 0.
        int k = 0;
        while (boxWanting(false, k) < 0) ++k;  // a tile whose letter is not the whole name
        c.drop(k);
        // Whichever tile was dropped last is back home and free again.
        auto swipes = played("Swipe_S.mp3");
        ASSERT_EQ(swipes.size(), 1u);
        for (int j = 0; j < n(); ++j) {
            // In the filled-box case one tile was rightly placed and lies on its box, so it is not
            // expected at home.
            if (game->tile(j)->getTag() == 2) continue;  // placed
            EXPECT_TRUE(near(game->tile(j)->getPosition(), game->tileHome(j)));
            EXPECT_EQ(game->tile(j)->getTag(), 1);
            EXPECT_TRUE(game->tile(j)->isVisible());
        }
        EXPECT_TRUE(played("Tap_2.mp3").empty());
        // It can be picked up again, and its letter is heard again.
        rt->clearRecords();
        int j = 0;
        while (game->tile(j)->getTag() != 1) ++j;
        rt->tap(game->tile(j)->getPosition());
        // A tap picks the tile up and lets it go at the same spot. Characters that sort before
        // 'A', such as a space or a hyphen, have no voice file, so no sound is expected for them.
        EXPECT_EQ(played("Alphabet_").size(), letterOf(game->tile(j))[0] >= 'A' ? 1u : 0u);
    }
}

TEST_F(NameBuildingTest, EitherTileOfARepeatedLetterFillsEitherBox) {
    // Searches for each letter from the place after it, so "ANNA" is accepted at its first letter,
    // which is found again at index 3.
    auto repeated = [](const std::string& name) {
        for (size_t i = 0; i < name.size(); ++i)
            if (name.find(name[i], i + 1) != std::string::npos) return true;
        return false;
    };
    start(1, repeated);
    std::string letter;
    for (size_t i = 0; i < game->name().size() && letter.empty(); ++i)
        if (game->name().find(game->name()[i], i + 1) != std::string::npos) letter = game->name().substr(i, 1);
    // All four indexes are taken before the first drag. Afterwards the used tile and box have tag
    // 2 and the lookups would skip them, so "second" would mean something else.
    int firstBox = boxOf(letter), secondBox = boxOf(letter, 1);
    int firstTile = tileOf(letter), secondTile = tileOf(letter, 1);
    ASSERT_GE(secondBox, 0);
    ASSERT_GE(secondTile, 0);
    // The first tile goes into the later box, the second into the earlier one.
    dragTile(firstTile, game->box(secondBox)->getPosition());
    EXPECT_EQ(game->box(secondBox)->getTag(), 2);
    dragTile(secondTile, game->box(firstBox)->getPosition());
    EXPECT_EQ(game->box(firstBox)->getTag(), 2);
    EXPECT_EQ(played("Tap_2.mp3").size(), 2u);
    EXPECT_TRUE(played("Swipe_S.mp3").empty());
}

TEST_F(NameBuildingTest, TheLastBoxSpeaksTheNameWithClapsAndThePopupLeadsToTheMenu) {
    start();
    // The sound button says the name, and rests for a second.
    eng::Button* soundButton = button("Sound_On_BTN.png");
    // The set is part of the file's prefix: set 2 with index 5 gives "L12_Item_S5.mp3".
    std::string nameVoice = eng::strFormat("L1%d_Item_S%d.mp3", game->chosenSet(), game->chosenIndex());
    rt->tap(soundButton->getPosition());
    EXPECT_EQ(played(nameVoice).size(), 1u);
    EXPECT_EQ(soundButton->getOpacity(), 150);
    // This tap falls within the button's rest, so the count below must stay at 1. The 1.05 s that
    // follow go just past the one-second rest.
    rt->tap(soundButton->getPosition());
    EXPECT_EQ(played(nameVoice).size(), 1u);
    rt->advance(1.05);
    EXPECT_EQ(soundButton->getOpacity(), 255);
    // Forgets the name spoken by the button, so that the count after completion starts from zero.
    rt->clearRecords();

    fillAll();
    // Read before any further advance, so this is the moment of the last drop. The claps must
    // carry that same time, and the popup's steps are measured from it.
    double t = rt->now();
    auto name = played(nameVoice);
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(VocalSound, name[0].id);
    ASSERT_EQ(played("Claps.mp3").size(), 1u);
    EXPECT_NEAR(played("Claps.mp3")[0].t, t, 1e-9);
    ASSERT_NE(headless::firstByImage(scene(), "LC_Part.plist"), nullptr);
    EXPECT_EQ(headless::firstByImage(scene(), "LC_Part.plist")->getPosition(), ref(512, 384));
    EXPECT_FALSE(headless::inputOpen(scene()));
    eng::Button* back = button("Back_BTN.png");
    EXPECT_FALSE(back->isTouchEnabled());

    // The popup waits 1 s, then comes down in 1 s; "Welldone.mp3" at 2 s.
    eng::Node* dimmer = headless::firstByImage(scene(), "Popup_BG.png");
    eng::Node* frame = headless::firstByImage(scene(), "LC_Frame.png");
    // The clock goes to t + 0.95, t + 1.95 and t + 2.05 in turn, which brackets both limits: the
    // frame has not moved before 1 s, and "Welldone.mp3" is missing before 2 s and present after
    // it.
    rt->advance(0.95);
    EXPECT_EQ(dimmer->getOpacity(), 0);
    EXPECT_EQ(frame->getPosition(), ref(512, 1168));
    // The back key is pressed here, before the popup moves, and again once it is down. The check
    // for no scene change covers both presses and the tap on the back button.
    rt->key(eng::kKeyBack);
    rt->advance(1.0);
    EXPECT_TRUE(played("Welldone.mp3").empty());
    rt->advance(0.1);
    ASSERT_EQ(played("Welldone.mp3").size(), 1u);
    EXPECT_NEAR(played("Welldone.mp3")[0].t, t + 2, 1e-6);
    EXPECT_EQ(dimmer->getOpacity(), 255);
    EXPECT_TRUE(near(frame->getPosition(), ref(512, 384)));
    rt->key(eng::kKeyBack);
    rt->tap(back->getPosition());
    EXPECT_EQ(sceneChanges().size(), 0u) << "the back key and button sleep after completion";

    rt->tap(headless::centreOf(button("Home_BTN.png")));
    auto ch = sceneChanges();
    ASSERT_EQ(ch.size(), 1u);
    EXPECT_EQ(ch[0].to, "Level_1") << "home leads to the category menu";
    EXPECT_FLOAT_EQ(ch[0].fade, 0.5f);
    EXPECT_EQ(played("Tap_3.mp3").size(), 1u);
}

TEST_F(NameBuildingTest, NextOpensAnotherNameAndBackLeavesForTheMenu) {
    struct Case {
        const char* name;
        bool complete;
        std::function<void()> leave;
        const char* to;
        // Null means that leaving this way makes no sound at all, as with the back key.
        const char* tap;
        // Whether leaving shows an interstitial ad: it does on the way to the menu from an
        // unfinished name, and not when going on to the next name.
        bool ad;
    };
    std::vector<Case> cases = {
        {"next on the popup", true, [&] { rt->tap(headless::centreOf(button("Next_BTN.png"))); }, "Level_3_2",
         "Tap_3.mp3", false},
        {"back button", false, [&] { rt->tap(button("Back_BTN.png")->getPosition()); }, "Level_1", "Tap_1.mp3", true},
        {"back key", false, [&] { rt->key(eng::kKeyBack); }, "Level_1", nullptr, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        if (c.complete) {
            fillAll();
            // The popup needs 2 s to come down, so 2.1 s leaves it in place with its button ready
            // to be tapped.
            rt->advance(2.1);
        }
        // Drops the sounds of building the name, so that what is counted below comes from leaving
        // alone.
        rt->clearRecords();
        c.leave();
        auto ch = sceneChanges();
        ASSERT_EQ(ch.size(), 1u);
        EXPECT_EQ(ch[0].to, c.to);
        EXPECT_FLOAT_EQ(ch[0].fade, 0.5f);
        if (c.tap) {
            EXPECT_EQ(played(c.tap).size(), 1u);
        } else {
            EXPECT_TRUE(played().empty());
        }
        bool ad = false;
        for (const Record& r : rt->records()) ad = ad || (r.kind == "host" && r.name == "showInterstitial");
        EXPECT_EQ(ad, c.ad);
    }
}

TEST_F(NameBuildingTest, ASecondFingerPicksNothingUpWhileATileIsHeld) {
    start(5, [](const std::string& name) { return name.size() >= 3; });
    // With three letters or more, tiles 0 and 1 both exist. The last argument of the touch calls
    // tells the fingers apart.
    int k = 0, other = 1;
    rt->touchDown(game->tile(k)->getPosition(), 0);
    rt->touchDown(game->tile(other)->getPosition(), 1);
    EXPECT_EQ(played("Alphabet_").size(), 1u);
    EXPECT_EQ(game->tile(other)->getTag(), 1);
    // The second finger lifts first, while the first still holds its tile.
    rt->touchUp(game->tile(other)->getPosition(), 1);
    rt->touchUp(game->tile(k)->getPosition(), 0);
}

// A tile lifted anywhere inside its own empty box counts, even where the
// box beside it (still empty) is nearer to the tile's dot; a drop over a
// box wanting another letter is judged by that box, the one under the finger.
TEST_F(NameBuildingTest, TheBoxUnderTheLiftingFingerIsJudgedAcrossItsWholeWidth) {
    // Fractions of the box's width measured from its middle. The edges are at -0.5 and 0.5, so
    // 0.45 is still inside, one twentieth of the width from the edge.
    for (float across : {-0.45f, -0.2f, 0.2f, 0.3f, 0.4f, 0.45f}) {
        SCOPED_TRACE(across);
        start(1, [](const std::string& name) { return name.size() >= 3; });
        int b = 0;  // a box whose right-hand neighbour is still empty
        int k = tileOf(letterOf(game->box(b)));
        ASSERT_GE(k, 0);
        eng::Rect r = game->box(b)->getBoundingBox();
        Vec2 lift{r.midX() + across * r.size.width, r.midY()};
        dragTile(k, lift);
        EXPECT_EQ(game->box(b)->getTag(), 2);
        EXPECT_TRUE(played("Swipe_S.mp3").empty());
    }
    // Lifted just inside the next box, a tile meant for the first box is refused.
    start(1, [](const std::string& name) { return name.size() >= 3 && name[0] != name[1]; });
    int k = tileOf(letterOf(game->box(0)));
    // The first two letters differ, so box 1 must refuse this tile. If the drop fell back on a
    // neighbouring box with the right letter, box 0 would be filled and its tag would no longer be
    // 1.
    eng::Rect next = game->box(1)->getBoundingBox();
    dragTile(k, {next.minX() + 2.f, next.midY()});
    EXPECT_EQ(game->box(0)->getTag(), 1);
    EXPECT_EQ(game->box(1)->getTag(), 1);
    EXPECT_EQ(played("Swipe_S.mp3").size(), 1u);
}

TEST_F(NameBuildingTest, SoundOffFillsTheNameSilently) {
    // Set after SetUp() has reset the shared state and before start(), so the scene is built with
    // sound already off.
    MUSIC = 0;
    // An arbitrary mark: if the spoken name were played, its id would overwrite this value, so
    // finding 4242 at the end shows that the variable was left alone.
    VocalSound = 4242;
    Idea_Sound = 77;
    start();
    rt->tap(button("Sound_On_BTN.png")->getPosition());
    // A drop outside every box goes first, so the wrong-drop sound is covered too. The fill then
    // covers the pick-up, right-drop and completion sounds, and the 3 s go past the popup's sound
    // at 2 s.
    dragTile(0, ref(900, 450));
    fillAll();
    rt->advance(3);
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(VocalSound, 4242u);
    EXPECT_TRUE(headless::popupShown(scene()) || button("Next_BTN.png")->isTouchEnabled());
    EXPECT_TRUE(near(headless::firstByImage(scene(), "LC_Frame.png")->getPosition(), ref(512, 384)));
}

}  // namespace

namespace {

// A word list whose names cannot all serve: each that cannot is said once,
// naming the file and the entry, and never asked for; the one that can is
// spelt with its own picture. With none left the scene is not built.
TEST(NameBuildingWords, NamesThatCannotServeAreSaidAndLeftOut) {
    std::filesystem::path dir = play::tempDir("pw_names_");
    // Clears what an earlier run may have left. The word list is kept out of the linked assets
    // because useNames() writes its own in that place.
    std::filesystem::remove_all(dir);
    play::linkAssetsExcept(dir, "Database_1.plist");
    // Writes the same names under Item_1 and Item_2, so each entry has the same index in whichever
    // set a scene chooses.
    auto useNames = [&](const std::string& names) {
        std::string list = "<array>" + names + "</array>";
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before setRoot() is called.
        std::ofstream(dir / "Database_1.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Level_1</key><dict><key>Item_1</key>" << list
            << "<key>Item_2</key>" << list << "</dict></dict></plist>";
        ASSERT_TRUE(eng::assets::setRoot(dir.string()));
    };
    // An empty name, one of 15 letters where 14 is the limit, and one with a character the font
    // lacks. They take indexes 0 to 2, so "DOG" added after them has index 3 and its picture ends
    // in "_3.png".
    const std::string bad = "<string></string><string>ABCDEFGHIJKLMNO</string><string>CAT\xF0\x9F\x90\xB1</string>";
    const char* said[] = {"Database_1.plist: Level_1/Item_1[0]: the name \"\" is empty; it is left out",
                          "Database_1.plist: Level_1/Item_1[1]: the name \"ABCDEFGHIJKLMNO\" is longer than the 14 "
                          "boxes a row holds; it is left out",
                          "Database_1.plist: Level_1/Item_1[2]: the name \"CAT\xF0\x9F\x90\xB1\" has letters the font "
                          "cannot draw (\xF0\x9F\x90\xB1); it is left out"};
    useNames(bad + "<string>DOG</string>");
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        game::resetSharedState();
        headless::Runtime rt(seed);
        // The sets chosen so far under this seed. A list's messages come when that list is first
        // used, so one set gives 3 lines and both give 6, however the three scenes divide between
        // them.
        std::set<int> sets;
        for (int made = 0; made < 3; ++made) {  // made again: nothing more is said
            eng::Scene* sc = game::createSceneByName("Level_3_2");
            ASSERT_NE(sc, nullptr);
            rt.runScene(sc);
            auto* game = dynamic_cast<Level_3_2*>(headless::sceneLayer(rt.scene()));
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(game->name(), "DOG");
            EXPECT_EQ(game->letterTotal(), 3);
            std::string picture = "L1_Item_" + std::to_string(game->chosenSet()) + "_3.png";
            EXPECT_NE(headless::firstByImage(rt.scene(), picture), nullptr) << picture;
            sets.insert(game->chosenSet());
        }
        std::vector<std::string> lines;
        for (const Record& r : rt.records())
            if (r.kind == "log" && r.text.find("Database_1.plist") != std::string::npos) lines.push_back(r.text);
        ASSERT_EQ(lines.size(), std::size(said) * sets.size()) << ::testing::PrintToString(lines);
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string want = said[i % std::size(said)];
            std::string list = lines[i].substr(lines[i].find("Item_"), 6);
            want.replace(want.find("Item_1"), 6, list);
            // Searched for rather than compared whole, so text around the message does not matter.
            EXPECT_NE(lines[i].find(want), std::string::npos) << lines[i];
        }
    }

    // With only unusable names left, creating the scene must return null and give the reason
    // through `why`.
    useNames(bad);
    std::string why;
    EXPECT_EQ(game::createSceneByName("Level_3_2", &why), nullptr);
    EXPECT_NE(why.find("holds 3 names of which 0 can serve, needs at least 1"), std::string::npos) << why;
    // The asset root outlives this test, so it is set back before its directory is deleted;
    // otherwise later tests would look for their assets in a folder that is gone.
    eng::assets::setRoot(eng::assets::defaultRoot());
    std::filesystem::remove_all(dir);
}

}  // namespace
