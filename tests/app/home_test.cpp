// The home scene: its layout, the title, the sound switch, the category
// buttons, the store controls and the back key.
#include <cmath>

#include "app/GameState.h"
#include "app/HelloWorld.h"
#include "engine/button.h"
#include "engine/sprite.h"
#include "tests/support/play.h"

namespace {
// One step of a 60 Hz clock. The voice test waits 1.5 s less one step, hears nothing, then waits
// this one step more and expects the voice, which pins the start to a single frame.
constexpr double kFrame = 1.0 / 60.0;

// Returns copies in the order they were recorded, so the result stays usable after the records are
// cleared. Stops and pauses are left out, since only "play" operations count.
std::vector<headless::Record> effectsNamed(const headless::Runtime& rt, const std::string& file) {
    std::vector<headless::Record> out;
    for (const auto& r : rt.records())
        if (r.kind == "effect" && r.op == "play" && r.file == file) out.push_back(r);
    return out;
}
}  // namespace

class HomeTest : public PlayTest {
protected:
    // The home scene is already up when a test body starts, and the records of the launch are
    // still in rt. A test that counts only its own effects, host calls or scene changes therefore
    // clears the records first.
    void SetUp() override {
        PlayTest::SetUp();
        launch();
    }
    // Looks the control up afresh, because its picture follows MUSIC: after a switch the old file
    // name finds nothing. It uses EXPECT, as ASSERT needs a function returning void, and gives the
    // origin for a missing node so that nothing null is dereferenced.
    eng::Vec2 soundControl() {
        eng::Node* n = byImage(MUSIC == 1 ? "Sound_On_BTN.png" : "Sound_Off_BTN.png");
        EXPECT_NE(n, nullptr);
        return n ? headless::centreOf(n) : eng::Vec2{};
    }
};

TEST_F(HomeTest, LayoutMatchesTheReferenceFrame) {
    // The backgrounds stretch by kSx across while the buttons use the narrower kBsx; both use kSy
    // for the height.
    const play::Placement cases[] = {
        {"Main_BG.png", {512, 384}, kSx, kSy, 1},       {"BG_Part.plist", {512, 768}, kSx, kSy, 1},
        {"Main_Btn_1.png", {362, 280}, kBsx, kSy, 5},   {"Main_Btn_2.png", {662, 280}, kBsx, kSy, 5},
        {"Main_Btn_3.png", {362, 120}, kBsx, kSy, 5},   {"Main_Btn_4.png", {662, 120}, kBsx, kSy, 5},
        {"More_BTN.png", {70, 70}, kBsx, kSy, 5},       {"Star_BTN.png", {950, 70}, kBsx, kSy, 5},
        {"Sound_On_BTN.png", {950, 200}, kBsx, kSy, 5},
    };
    for (const auto& c : cases) expectPlaced(c);
    for (int n = 1; n <= 4; ++n) {
        auto* b = button("Main_Btn_" + std::to_string(n) + ".png");
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isTouchEnabled());
    }
    // The records were not cleared, so this list covers the launch too: coming up, the home scene
    // hides the banner once and asks the host for nothing else.
    EXPECT_EQ(play::hostCalls(rt), (std::vector<std::string>{"HideBanner"}));
}

TEST_F(HomeTest, TitleDropsInThenBreathesAndRocks) {
    eng::Node* title = byImage("Main_Title.png");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getLocalZOrder(), 6);
    // 1288 is 768 + 520, so the title starts one whole reference height above its resting place at
    // 520.
    eng::Vec2 start = headless::Runtime::fromReference({512, 1288});
    EXPECT_NEAR(title->getPositionY(), start.y, 1e-3);
    wait(1.5);
    eng::Vec2 end = headless::Runtime::fromReference({512, 520});
    EXPECT_NEAR(title->getPositionX(), end.x, 1e-3);
    EXPECT_NEAR(title->getPositionY(), end.y, 1e-3);
    // A breath is 1.5 s (down in 1 s, up in 0.5 s), a rock 1 s (2 degrees,
    // then -2); both repeat for as long as the scene lives.
    EXPECT_NEAR(title->getScaleX(), kSx, 1e-4);
    // Counted from launch, 1.5 s is one whole breath (full size again) and one and a half rocks
    // (at 2 degrees). At 2.5 s the rock has gone round once more while the breath is at its
    // lowest, 0.95. At 3 s both have just finished a round: full size and -2 degrees.
    EXPECT_NEAR(title->getRotation(), 2.f, 1e-3);
    wait(1.0);  // t = 2.5
    EXPECT_NEAR(title->getScaleX(), 0.95f * kSx, 1e-4);
    EXPECT_NEAR(title->getScaleY(), 0.95f * kSy, 1e-4);
    EXPECT_NEAR(title->getRotation(), 2.f, 1e-3);
    wait(0.5);  // t = 3
    EXPECT_NEAR(title->getScaleX(), kSx, 1e-4);
    EXPECT_NEAR(title->getScaleY(), kSy, 1e-4);
    EXPECT_NEAR(title->getRotation(), -2.f, 1e-3);
    // 30 s is 20 more breaths, so the scale is full again. Two running actions mean that the drop
    // has ended and just the breath and the rock remain.
    wait(30);
    EXPECT_NEAR(title->getScaleX(), kSx, 1e-3);
    EXPECT_EQ(title->getNumberOfRunningActions(), 2);
}

TEST_F(HomeTest, TitleVoiceComesAtOneAndAHalfSecondsOnlyWithSoundOn) {
    wait(1.5 - kFrame);
    EXPECT_TRUE(effectsNamed(rt, "Title_Sound.mp3").empty());
    wait(kFrame);
    auto voice = effectsNamed(rt, "Title_Sound.mp3");
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_NEAR(voice[0].t, 1.5, 1e-9);
    EXPECT_FALSE(voice[0].loop);
    // VocalSound keeps the id of the playing voice, the same id the runtime recorded for this
    // play.
    EXPECT_EQ(VocalSound, voice[0].id);
    // Five more seconds would show a voice that repeats or is scheduled twice.
    wait(5);
    EXPECT_EQ(effectsNamed(rt, "Title_Sound.mp3").size(), 1u);
}

TEST_F(HomeTest, TitleVoiceIsSilentWithSoundOff) {
    rt.tap(soundControl());  // sound off at once
    wait(3);
    EXPECT_TRUE(effectsNamed(rt, "Title_Sound.mp3").empty());
    EXPECT_EQ(VocalSound, 0u);
}

TEST_F(HomeTest, TitleVoiceNeverComesWhenTheChildLeavesFirst) {
    // Leaves half a second before the voice is due. The 3 s wait then runs well past 1.5 s, so a
    // start that outlived the scene would be recorded.
    wait(1.0);
    tapNode(byImage("Main_Btn_1.png"));
    wait(3);
    ASSERT_EQ(sceneName(), "Level_1");
    EXPECT_TRUE(effectsNamed(rt, "Title_Sound.mp3").empty());
}

TEST_F(HomeTest, SoundOffTapsAndPausesSoundOnResumesWithoutATap) {
    rt.clearRecords();
    rt.touchDown(soundControl());  // the control answers the finger going down
    EXPECT_EQ(MUSIC, 0);
    // The tap that switches the sound off is itself still heard, although MUSIC is already 0;
    // switching it on again below is silent.
    EXPECT_EQ(play::effectsPlayed(rt), (std::vector<std::string>{"Tap_3.mp3"}));
    EXPECT_EQ(play::musicOps(rt), (std::vector<std::string>{"pause"}));
    EXPECT_NE(byImage("Sound_Off_BTN.png"), nullptr);
    // Lifting the finger must not switch again: the next tap finds the sound off and turns MUSIC
    // back to 1.
    rt.touchUp(soundControl());
    wait(1);

    rt.clearRecords();
    rt.tap(soundControl());
    EXPECT_EQ(MUSIC, 1);
    EXPECT_TRUE(play::effectsPlayed(rt).empty());
    EXPECT_EQ(play::musicOps(rt), (std::vector<std::string>{"resume"}));
    EXPECT_NE(byImage("Sound_On_BTN.png"), nullptr);
    EXPECT_FALSE(rt.audio().musicPaused());
    // With a lone "resume" recorded and no new "play", this is the paused loop going on, not a
    // fresh start.
    EXPECT_EQ(rt.audio().musicFile(), "BG.mp3");
}

TEST_F(HomeTest, SwitchingSoundOffLeavesPlayingEffectsAlone) {
    wait(1.6);  // the title voice has started
    rt.clearRecords();
    rt.tap(soundControl());
    // The pause of the music and the play of the tap sound may appear here; what must not is an
    // operation that cuts off effects already playing.
    for (const auto& r : rt.records())
        EXPECT_FALSE(r.kind == "effect" && (r.op == "stop" || r.op == "stopAll" || r.op == "pauseAll"))
            << headless::toJson(r);
}

TEST_F(HomeTest, StoreControlsTapBounceAndCallTheHost) {
    struct Case {
        const char* file;
        const char* host;
    };
    const Case cases[] = {{"More_BTN.png", "OpenMoreGame"}, {"Star_BTN.png", "openRateGame"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        eng::Node* n = byImage(c.file);
        ASSERT_NE(n, nullptr);
        rt.clearRecords();
        rt.touchDown(headless::centreOf(n));
        // Checked before the finger lifts: the host call and the tap sound both belong to the
        // press, not to the release.
        EXPECT_EQ(play::hostCalls(rt), (std::vector<std::string>{c.host}));
        EXPECT_EQ(play::effectsPlayed(rt), (std::vector<std::string>{"Tap_3.mp3"}));
        rt.touchUp(headless::centreOf(n));
        // The bounce shrinks the control to 0.8 of its size in 0.2 s and brings it back in the
        // next 0.2 s.
        wait(0.2);
        EXPECT_NEAR(n->getScaleX(), 0.8f * kBsx, 1e-4);
        EXPECT_NEAR(n->getScaleY(), 0.8f * kSy, 1e-4);
        wait(0.2);
        EXPECT_NEAR(n->getScaleX(), kBsx, 1e-4);
        EXPECT_NEAR(n->getScaleY(), kSy, 1e-4);
        EXPECT_EQ(sceneName(), "HelloWorld");
    }
    // With sound off the host is still asked, silently.
    rt.tap(soundControl());
    // Switching the sound off plays Tap_3.mp3 itself, so the records are cleared after it;
    // otherwise the check for silence would find that tap.
    rt.clearRecords();
    rt.tap(headless::centreOf(byImage("More_BTN.png")));
    EXPECT_EQ(play::hostCalls(rt), (std::vector<std::string>{"OpenMoreGame"}));
    EXPECT_TRUE(play::effectsPlayed(rt).empty());
}

TEST_F(HomeTest, TouchingNoControlDoesNothing) {
    rt.clearRecords();
    tapRef(200, 600);
    tapRef(512, 20);
    wait(0.5);
    // Log lines are allowed; a sound, a host call or a scene change would fail here.
    for (const auto& r : rt.records()) EXPECT_EQ(r.kind, "log") << headless::toJson(r);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(sceneName(), "HelloWorld");
}

TEST_F(HomeTest, CategoryButtonAnswersOnceAndFadesToItsMenu) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        if (n > 1) {
            rt.key(eng::kKeyBack);  // back home from the menu
            wait(1);
            ASSERT_EQ(sceneName(), "HelloWorld");
        }
        rt.clearRecords();
        auto* b = button("Main_Btn_" + std::to_string(n) + ".png");
        ASSERT_NE(b, nullptr);
        // The point is taken once and pressed twice, so the second press lands where the button
        // answered the first.
        eng::Vec2 at = headless::centreOf(b);
        rt.tap(at);
        EXPECT_FALSE(b->isTouchEnabled());
        EXPECT_EQ(STORE_LEVEL, n);
        rt.tap(at);  // a second press changes nothing
        auto scenes = play::sceneChanges(rt);
        // Two presses, yet a single change to the menu: the first one turned the button's touch
        // off.
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_EQ(scenes[0].from, "HelloWorld");
        EXPECT_EQ(scenes[0].to, "Level_1");
        EXPECT_FLOAT_EQ(scenes[0].fade, 0.5f);
        EXPECT_EQ(play::effectsPlayed(rt), (std::vector<std::string>{"Sparkle_S_6.mp3"}));
        // Long enough to outlast the 0.5 s fade, so the menu is the running scene and the back key
        // of the next round reaches it.
        wait(0.6);
        EXPECT_EQ(sceneName(), "Level_1");
        EXPECT_FALSE(eng::Director::get().isInTransition());
        EXPECT_EQ(play::sceneChanges(rt).size(), 1u);
    }
}

TEST_F(HomeTest, CategoryButtonIsSilentWithSoundOff) {
    rt.tap(soundControl());
    rt.clearRecords();
    tapNode(byImage("Main_Btn_4.png"));
    EXPECT_TRUE(play::effectsPlayed(rt).empty());
    EXPECT_EQ(STORE_LEVEL, 4);
    EXPECT_EQ(play::sceneChanges(rt).size(), 1u);
}

TEST_F(HomeTest, BackKeyOnlyNotifiesTheHost) {
    rt.clearRecords();
    rt.key(eng::kKeyBack);
    rt.key(42);  // any other key is ignored
    wait(1);
    // The whole list is compared, so key 42 is shown to add no host call of its own.
    EXPECT_EQ(play::hostCalls(rt), (std::vector<std::string>{"BackButtonClicked"}));
    EXPECT_TRUE(play::sceneChanges(rt).empty());
    EXPECT_EQ(sceneName(), "HelloWorld");
}

TEST_F(HomeTest, ReturningHomeWithSoundOnKeepsTheMusicPlaying) {
    tapNode(byImage("Main_Btn_1.png"));
    wait(1);
    rt.key(eng::kKeyBack);
    wait(1);
    ASSERT_EQ(sceneName(), "HelloWorld");
    EXPECT_FALSE(rt.audio().musicPaused());
    EXPECT_NE(byImage("Sound_On_BTN.png"), nullptr);
    // Only the launch started the music; coming home just resumes it.
    int plays = 0;
    // Operations that start music read like "play BG.mp3 loop", so they are told by their
    // beginning; "pause" and "resume" do not match.
    for (const auto& op : play::musicOps(rt))
        if (op.rfind("play", 0) == 0) ++plays;
    EXPECT_EQ(plays, 1);
}
