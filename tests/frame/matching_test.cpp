// The activity frame, played through picture matching: the question cycle
// and its timing, drag and drop, praise, the popup, the buttons and the back
// key, silence with sound off, and a scene whose word list is missing.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "engine/assets.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"
#include "tests/support/play.h"

using eng::Vec2;
using headless::Record;

namespace {

// Pictures are looked up afresh on each call rather than kept, because every question brings new
// ones while the old ones may still be in the scene.
class MatchingTest : public PlayTest {
protected:
    MatchingTest() : PlayTest(7) {}

    void start(int set = 1) {
        // Chooses the word set and must be set before the scene is created. It shows in the voice
        // files: set 3 plays names beginning L13_Item_S, set 4 names beginning L14_Item_S.
        STORE_L1 = set;
        startScene("Level_1_1");
    }
    // The target is told from the pieces by its opacity of 100 against their 255. The newest match
    // is taken because a finished question's target stays in the scene at scale 0.
    eng::Node* target() {
        return headless::newest(
            scene(), [](eng::Node* n) { return headless::imageStartsWith(n, "L1_Item_") && n->getOpacity() == 100; });
    }
    // The order is tested as 1 or more, not exactly 1, so that a piece is still found while it is
    // held and raised to order 2.
    eng::Node* piece(int n) {
        return headless::newest(scene(), [n](eng::Node* x) {
            return headless::imageStartsWith(x, "L1_Item_") && x->getOpacity() == 255 && x->getTag() == n &&
                   x->getLocalZOrder() >= 1;
        });
    }
    // The target carries the same tag as its matching piece, so the right answer is read from the
    // scene and holds for whatever question was drawn.
    int rightPiece() { return target()->getTag(); }
    // Gives piece 2 when piece 1 is right, and otherwise piece 1, so the result always differs
    // from the right one.
    int wrongPiece() { return rightPiece() == 1 ? 2 : 1; }
    // Drags piece n onto the target; returns the time the finger lifts.
    double dropPiece(int n) {
        rt.drag(headless::centreOf(piece(n)), target()->getPosition(), 10);
        return rt.now();
    }
    // Waits for the question to open and answers it.
    double answer() {
        // The limit of 600 frames keeps a scene that never opens from hanging the test. A question
        // that is already open is answered at once.
        for (int i = 0; i < 600 && !open(); ++i) rt.frames(1);
        return dropPiece(rightPiece());
    }
};

TEST_F(MatchingTest, OneQuestionFromDropToTheNextQuestion) {
    start(3);
    rt.advance(1.0);
    ASSERT_TRUE(open());
    // Kept as a pointer because target() will return the next question's picture from t + 4 on,
    // while this one must still be checked as it shrinks.
    eng::Node* firstTarget = target();
    EXPECT_EQ(counterText(), "1/20");
    double t = dropPiece(rightPiece());
    eng::Vec2 dot = target()->getPosition();

    auto sparkle = played("Sparkle_S_3.mp3");
    ASSERT_EQ(sparkle.size(), 1u);
    EXPECT_NEAR(sparkle[0].t, t, 1e-6);
    ASSERT_EQ(particles("Posi_Part.plist"), 1);
    EXPECT_EQ(headless::firstByImage(scene(), "Posi_Part.plist")->getPosition(), dot);
    EXPECT_FALSE(open());

    // The clock stood at t, so the steps add up to the stages: the name at t + 1, the praise at t
    // + 3, the next question at t + 4 and input at t + 5.
    rt.advance(1.0);
    auto voice = played("L13_Item_S");
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_NEAR(voice[0].t, t + 1, 1e-6);
    EXPECT_EQ(particles("Comp_Clean.plist"), 1);

    rt.advance(2.0);
    auto praise = played("Vocal_S_");
    ASSERT_EQ(praise.size(), 1u);
    EXPECT_NEAR(praise[0].t, t + 3, 1e-6);
    rt.advance(0.5);
    EXPECT_LT(firstTarget->getScaleX(), kBsx);  // shrinking away
    EXPECT_EQ(counterText(), "2/20");

    rt.advance(0.5);  // t + 4: the next question is built
    EXPECT_NE(target(), firstTarget);
    EXPECT_EQ(firstTarget->getScaleX(), 0.f);
    EXPECT_FALSE(open());
    // Stops at t + 4.95 and then takes the last 0.05 s, so input that opens early fails as surely
    // as input that opens late.
    rt.advance(0.95);
    EXPECT_FALSE(open());
    rt.advance(0.05);  // t + 5: input opens, pieces are full size
    EXPECT_TRUE(open());
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(piece(n)->getScaleX(), kBsx);
    // The target reaches full size half a second after the pieces, so the question is already open
    // while it is still growing.
    EXPECT_LT(target()->getScaleX(), kBsx);
    rt.advance(0.5);  // t + 5.5: the target is full size
    EXPECT_EQ(target()->getScaleX(), kBsx);
    EXPECT_EQ(target()->getScaleY(), kSy);
}

TEST_F(MatchingTest, TheLastAnswerBringsWelldoneThenThePopupWithOnlyHomeAndReplay) {
    start(1);
    double t = 0;
    for (int q = 1; q <= 20; ++q) t = answer();
    ASSERT_NO_FATAL_FAILURE(expectWelldoneThreeSecondsAfter(t));
    EXPECT_EQ(counterText(), "20/20");
    EXPECT_FALSE(headless::popupShown(scene()));
    rt.advance(1.0);  // the shower: a rising picture every 0.1 s
    // One picture every 0.1 s makes about ten in a second; asking for nine leaves room for one at
    // the edge of the interval.
    EXPECT_GE(
        headless::findAll(scene(), [](eng::Node* n) { return headless::imageStartsWith(n, "Effect_Item_"); }).size(),
        9u);
    // The steps of 1.0, 0.95 and 0.05 place the popup two seconds after the Welldone check, not
    // before.
    rt.advance(0.95);
    EXPECT_FALSE(headless::popupShown(scene()));
    rt.advance(0.05);
    EXPECT_TRUE(headless::popupShown(scene()));
    rt.advance(1.0);

    // Back button and back key are dead now; the pictures under the dimmer too.
    size_t changes = sceneChanges().size();
    rt.tap(headless::centreOf(button("Back_BTN.png")));
    rt.key(eng::kKeyBack);
    rt.tap(headless::centreOf(piece(1)));
    rt.advance(1.0);
    EXPECT_EQ(sceneChanges().size(), changes);

    rt.tap(headless::centreOf(button("Replay_BTN.png")));
    auto c = sceneChanges();
    ASSERT_EQ(c.size(), changes + 1);
    EXPECT_EQ(c.back().from, "Level_1_1");
    EXPECT_EQ(c.back().to, "Level_1_1");
    EXPECT_FLOAT_EQ(c.back().fade, 0.5f);
    // After a second the replayed scene is running and its counter has begun again at the first
    // question.
    rt.advance(1.0);
    EXPECT_EQ(counterText(), "1/20");
}

TEST_F(MatchingTest, ThePopupsButtonsWaitOutOfSightAndComeDownOnScreen) {
    start(1);
    rt.advance(1.0);
    for (const char* b : {"Home_BTN.png", "Replay_BTN.png"})
        EXPECT_GE(button(b)->getWorldBoundingBox().minY(), 640.f) << b << " peeks in at the top";
    for (int q = 1; q <= 20; ++q) answer();
    // The last answer's popup comes five seconds after the drop, which leaves the buttons two
    // seconds to come down between the bottom edge at 0 and the top at 640.
    rt.advance(7.0);
    for (const char* b : {"Home_BTN.png", "Replay_BTN.png"}) {
        eng::Rect r = button(b)->getWorldBoundingBox();
        EXPECT_GE(r.minY(), 0.f) << b;
        EXPECT_LE(r.maxY(), 640.f) << b;
    }
}

TEST_F(MatchingTest, WrongDropsSendThePieceHomeWithASwipe) {
    start(2);
    rt.advance(1.0);
    struct Case {
        const char* name;
        std::function<void()> gesture;
    };
    int wrong = wrongPiece();
    // Remembered before any gesture, since it is the place the wrong piece must be back at when
    // all cases are done.
    Vec2 home = piece(wrong)->getPosition();
    std::vector<Case> cases = {
        // Lifted without moving: the piece's dot is still parked far away.
        {"tap on the right piece", [&] { rt.tap(headless::centreOf(piece(rightPiece()))); }},
        {"wrong piece onto the target", [&] { dropPiece(wrong); }},
        {"right piece dropped short",
         [&] {
             rt.drag(headless::centreOf(piece(rightPiece())), {568, 120}, 10);
         }},
    };
    size_t swipes = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.gesture();
        // The records are not cleared between cases, so the expected count rises by one each time:
        // 1, 2, then 3. A gesture with two swipes or none fails at once.
        EXPECT_EQ(played("Swipe_S.mp3").size(), ++swipes);
        EXPECT_TRUE(played("Sparkle_S_3.mp3").empty());
        EXPECT_TRUE(open());
        EXPECT_EQ(counterText(), "1/20");
    }
    EXPECT_EQ(piece(wrong)->getPosition(), home);
}

TEST_F(MatchingTest, TheLowerNumberedPieceWinsWhenTwoOverlap) {
    start(1);
    rt.advance(1.0);
    Vec2 p1 = piece(1)->getPosition();
    // Moved onto piece 1 so that a single touch point lies on both. Only piece 1 may follow the
    // finger, although piece 3 would be the one expected on top.
    piece(3)->setPosition(p1);  // piece 3 lies over piece 1
    rt.touchDown(p1);
    rt.touchMove(p1 + Vec2{0, 40});
    EXPECT_EQ(piece(1)->getPosition(), p1 + Vec2(0, 40));
    EXPECT_EQ(piece(3)->getPosition(), p1);
    EXPECT_EQ(piece(1)->getLocalZOrder(), 2);
    rt.touchUp(p1 + Vec2{0, 40});
}

TEST_F(MatchingTest, ASecondFingerDoesNotTakeThePieceBeingDragged) {
    start(1);
    rt.advance(1.0);
    Vec2 p1 = piece(1)->getPosition(), p2 = piece(2)->getPosition();
    rt.touchDown(p1, 0);
    rt.touchMove(p1 + Vec2{0, 60}, 0);
    // The second finger does a whole drag while the first is down. Piece 2 must not move at all,
    // and its lift must not drop piece 1.
    rt.touchDown(p2, 1);  // another finger on another piece
    rt.touchMove(p2 + Vec2{0, 60}, 1);
    rt.touchUp(p2 + Vec2{0, 60}, 1);
    EXPECT_EQ(piece(2)->getPosition(), p2);
    rt.touchMove(p1 + Vec2{0, 90}, 0);
    EXPECT_EQ(piece(1)->getPosition(), p1 + Vec2(0, 90)) << "the first finger still has its piece";
    rt.touchUp(p1 + Vec2{0, 90}, 0);
    EXPECT_EQ(piece(1)->getPosition(), p1) << "dropped short, it goes home";
    // The single swipe is that of piece 1 going home; a second one would mean the other finger's
    // lift had counted as a drop.
    EXPECT_EQ(played("Swipe_S.mp3").size(), 1u);
}

TEST_F(MatchingTest, BackKeyWaitsForTheNextQuestionWhileTheBackButtonWorksUntilThePopup) {
    start(1);
    double t = answer();
    // These moments fall before the name, between the name and the praise, and after the next
    // question is built but before it opens at t + 5.
    for (double at : {0.5, 2.0, 4.5}) {
        rt.advance(t + at - rt.now());
        rt.key(eng::kKeyBack);
    }
    EXPECT_TRUE(sceneChanges().size() == 1u) << "only the start of the scene";
    rt.advance(t + 5.05 - rt.now());
    ASSERT_TRUE(open());
    rt.key(eng::kKeyBack);
    ASSERT_NO_FATAL_FAILURE(play::expectLeftToMenuWithAd(rt, 2u));
    // The request for the ad is the last thing recorded, so nothing else was played or changed
    // after it.
    EXPECT_EQ(rt.records().back().kind, "host");
    EXPECT_EQ(rt.records().back().name, "showInterstitial");
}

TEST_F(MatchingTest, TheBackButtonLeavesDuringPraise) {
    start(1);
    double t = answer();
    // At t + 2 the name has been spoken but the praise is not due until t + 3. The three seconds
    // waited after leaving run past that moment.
    rt.advance(t + 2 - rt.now());
    rt.tap(headless::centreOf(button("Back_BTN.png")));
    auto c = sceneChanges();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c.back().to, "Level_1");
    EXPECT_EQ(played("Tap_1.mp3").size(), 1u);
    rt.advance(3.0);
    EXPECT_TRUE(played("Vocal_S_").empty()) << "the old scene's praise never comes";
}

TEST_F(MatchingTest, TheSecondButtonRepeatsTheNameOnlyWhileTheQuestionIsOpen) {
    start(4);
    eng::Button* b = button("Sound_On_BTN.png");
    ASSERT_NE(b, nullptr);
    // Half a second in, the question is still being built; the tap is ignored and does not fade
    // the button either. Input opens at one second.
    rt.advance(0.5);
    rt.tap(headless::centreOf(b));  // still building: nothing
    EXPECT_TRUE(played("L14_Item_S").empty());
    EXPECT_EQ(b->getOpacity(), 255);
    rt.advance(0.5);
    rt.tap(headless::centreOf(b));
    ASSERT_EQ(played("L14_Item_S").size(), 1u);
    EXPECT_EQ(b->getOpacity(), 150);
    EXPECT_FALSE(b->isTouchEnabled());
    // Repeats the tap while the button is faded and disabled; the count must stay at one until it
    // recovers a second later.
    rt.tap(headless::centreOf(b));
    EXPECT_EQ(played("L14_Item_S").size(), 1u);
    rt.advance(1.0);
    EXPECT_EQ(b->getOpacity(), 255);
    EXPECT_TRUE(b->isTouchEnabled());
    // The voice names the faded picture.
    std::string voice = played("L14_Item_S").back().file;
    double t = dropPiece(rightPiece());
    // By t + 1.5 the praise step has spoken the name once. With the button's earlier voice that
    // makes two, and a third would mean this tap had counted.
    rt.advance(t + 1.5 - rt.now());
    rt.tap(headless::centreOf(b));  // praising: nothing
    auto voices = played("L14_Item_S");
    ASSERT_EQ(voices.size(), 2u);  // the praise step's voice, not the button's
    EXPECT_EQ(voices[1].file, voice);
}

TEST_F(MatchingTest, SoundOffRunsTheSameTimelineSilently) {
    MUSIC = 0;
    start(5);
    double t = 0;
    for (int q = 1; q <= 3; ++q) t = answer();
    // Three answers bring the fourth question, open at t + 5 just as with sound on, so silence
    // must not shorten or lengthen the cycle.
    rt.advance(t + 5 - rt.now());
    EXPECT_TRUE(open());
    EXPECT_EQ(counterText(), "4/20");
    for (const Record& r : rt.records()) EXPECT_NE(r.kind, "effect") << r.file;
}

// A scene whose word list cannot serve it is not built: one log line names
// the file, the key and the need, and the child stays on the category menu.
class MissingDataTest : public MatchingTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        MatchingTest::SetUp();
        dir = play::tempDir("pw_missing_");
        // Everything but the word list is linked, so each case can supply its own broken list
        // while the rest of the assets load as usual.
        play::linkAssetsExcept(dir, "Database_1.plist");
        eng::assets::setRoot(dir.string());
    }
    void TearDown() override {
        // The default root is put back before the folder is removed, so later tests do not look
        // for assets in a folder that is gone.
        eng::assets::setRoot(eng::assets::defaultRoot());
        std::filesystem::remove_all(dir);
    }
    void writeDatabase(const std::string& body) {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete on disk before the root is set again.
        std::ofstream(dir / "Database_1.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" << body << "</dict></plist>";
        eng::assets::setRoot(dir.string());
    }
};

TEST_F(MissingDataTest, TheMenuStaysAndTheLogSaysWhy) {
    struct Case {
        const char* name;
        const char* database;  // nullptr: no file at all
        int set;
        const char* message;
    };
    // Each case gets one level further into the file: no file, no category, no list, then a list
    // of three names where four are needed. The set number must agree with the key, as 3 does with
    // Item_3.
    std::vector<Case> cases = {
        {"no file", nullptr, 1, "cannot be built: Database_1.plist: file not found"},
        {"no category", "<key>Level_2</key><dict/>", 1, "Database_1.plist: Level_1: no such key"},
        {"no list", "<key>Level_1</key><dict/>", 2, "Database_1.plist: Level_1/Item_2: no such key"},
        {"too short",
         "<key>Level_1</key><dict><key>Item_3</key><array><string>A</string><string>B</string>"
         "<string>C</string></array></dict>",
         3, "Database_1.plist: Level_1/Item_3: holds 3 names, needs at least 4"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the list left by the previous case; removing a file that does not exist is not an
        // error, so the first case passes through too.
        std::filesystem::remove(dir / "Database_1.plist");
        if (c.database)
            writeDatabase(c.database);
        else
            eng::assets::setRoot(dir.string());
        rt.clearRecords();
        STORE_LEVEL = 1;
        rt.runScene(game::createSceneByName("Level_1"));
        rt.advance(0.1);
        eng::Node* item = headless::firstByImage(scene(), "Level_1_L" + std::to_string(c.set) + ".png");
        ASSERT_NE(item, nullptr);
        // However often the child taps, the problem is said in one line, once.
        for (int tap = 0; tap < 3; ++tap) {
            // Three taps with two seconds between them give any later attempt time to log again,
            // yet exactly one line may be found.
            rt.tap(headless::centreOf(item));
            rt.advance(2.0);
        }
        EXPECT_EQ(rt.sceneName(), "Level_1");
        std::vector<std::string> lines;
        for (const Record& r : rt.records())
            if (r.kind == "log") lines.push_back(r.tag + ": " + r.text);
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        // The test itself never sets this value, so finding it shows that the tap reached the
        // intended item even though no scene was opened.
        EXPECT_EQ(STORE_L1, c.set);
    }
}

}  // namespace
