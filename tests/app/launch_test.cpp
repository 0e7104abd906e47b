// Starting the game, the shared state it starts from, and going to the
// background and back.
#include <filesystem>
#include <fstream>

#include "app/AppDelegate.h"
#include "app/GameState.h"
#include "app/Layout.h"
#include "engine/assets.h"
#include "tests/support/play.h"

using play::musicOps;

namespace {
// The folder the assets come from now (its list read on first use).
std::string assetRoot() { return eng::assets::root().empty() ? eng::assets::defaultRoot() : eng::assets::root(); }
}  // namespace

// The tests on PlayTest call launch() themselves, because some of them must first put in a view or
// an asset folder of their own.
TEST_F(PlayTest, FirstLaunchPlaysTheLoopFromTheFirstFrameAndEntersHomeWithoutFade) {
    launch();
    // Everything happens before the first frame is drawn.
    auto music = play::ofKind(rt, "music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music[0].op, "play");
    EXPECT_EQ(music[0].file, "BG.mp3");
    EXPECT_TRUE(music[0].loop);
    EXPECT_EQ(music[0].t, 0.0);
    EXPECT_FALSE(rt.audio().musicPaused());

    auto scenes = play::sceneChanges(rt);
    ASSERT_EQ(scenes.size(), 1u);
    // An empty name stands for no scene before this one.
    EXPECT_EQ(scenes[0].from, "");
    EXPECT_EQ(scenes[0].to, "HelloWorld");
    EXPECT_EQ(scenes[0].fade, 0.f);
    EXPECT_FALSE(eng::Director::get().isInTransition());

    // The music starts before the home scene is built.
    const auto& all = rt.records();
    // The size serves as "not found yet", so the loop keeps the first index of each kind. If the
    // music were missing, musicAt would stay at the size and the comparison below would fail.
    size_t musicAt = all.size(), sceneAt = all.size();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind == "music" && musicAt == all.size()) musicAt = i;
        if (all[i].kind == "scene" && sceneAt == all.size()) sceneAt = i;
    }
    EXPECT_LT(musicAt, sceneAt);

    wait(3);
    // Three seconds on, the list still holds just these two operations, so the loop is neither
    // restarted nor paused once the scene runs.
    EXPECT_EQ(musicOps(rt), (std::vector<std::string>{"play BG.mp3 loop", "resume"}));
}

TEST_F(PlayTest, LaunchSetsUpTheViewTimingAndData) {
    launch();
    eng::Director& d = eng::Director::get();
    ASSERT_NE(d.getView(), nullptr);
    EXPECT_EQ(d.getView()->title(), "Pebblewick");
    EXPECT_EQ(d.getView()->designResolutionSize(), (eng::Size{1136, 640}));
    EXPECT_EQ(d.getView()->policy(), eng::ResolutionPolicy::ExactFit);
    // ExactFit stretches the design over the screen, so the visible size is the design size
    // itself, with nothing cut off.
    EXPECT_EQ(d.getVisibleSize(), (eng::Size{1136, 640}));
    EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(d.isDisplayStats());
    EXPECT_TRUE(GameDictionary.isDict()) << "gamedata.plist was not loaded";

    auto attrs = eng::Application::getGLContextAttrs();
    EXPECT_EQ(attrs.red, 8);
    EXPECT_EQ(attrs.green, 8);
    EXPECT_EQ(attrs.blue, 8);
    EXPECT_EQ(attrs.alpha, 8);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);
    EXPECT_EQ(attrs.multisampling, 0);
}

TEST_F(PlayTest, NativeEntryLogsUnderMainAndReplacesTheApplication) {
    game::nativeInit();
    eng::Application* first = eng::Application::getInstance();
    ASSERT_NE(dynamic_cast<AppDelegate*>(first), nullptr);
    game::nativeInit();
    // The second call replaces the application, so the first pointer is not used from here on. The
    // two are not compared, as a new object may get the address of a freed one.
    eng::Application* second = eng::Application::getInstance();
    ASSERT_NE(dynamic_cast<AppDelegate*>(second), nullptr);

    int mainLines = 0;
    for (const auto& r : play::ofKind(rt, "log"))
        if (r.tag == "main") ++mainLines;
    // One line for each call of nativeInit; both count, since the records are not cleared in
    // between.
    EXPECT_EQ(mainLines, 2);
    // The second handler works on its own: launching through it runs the game.
    ASSERT_TRUE(second->applicationDidFinishLaunching());
    EXPECT_EQ(sceneName(), "HelloWorld");
}

TEST_F(PlayTest, AnExistingViewIsKept) {
    // Put in before the launch, which must then find a view and not make its own.
    eng::Director::get().setView(std::make_unique<eng::View>("made by the platform"));
    // The director owns the view, so the raw pointer is fetched from it and serves only to compare
    // identity after the launch.
    eng::View* before = eng::Director::get().getView();
    launch();
    EXPECT_EQ(eng::Director::get().getView(), before);
    EXPECT_EQ(before->title(), "made by the platform");
    // Keeping the view does not skip its set-up: the design size is still applied to it.
    EXPECT_EQ(before->designResolutionSize(), (eng::Size{1136, 640}));
}

TEST_F(PlayTest, SharedStateStartsAtItsInitialValues) {
    // There is no launch in this test, so what is checked are the values the state has before the
    // game runs.
    play::expectSharedStateAtStart();

    const std::vector<eng::Color3B> colours = {{255, 127, 0}, {127, 0, 255}, {255, 0, 0}, {0, 255, 0},
                                               {0, 255, 255}, {255, 0, 255}, {0, 0, 255}, {255, 255, 0}};
    // Comparing whole vectors checks the order as well as the contents, so moving a colour to
    // another index fails too.
    EXPECT_EQ(pencilColors, colours);
    EXPECT_EQ(appriciationVocal, (std::vector<std::string>{"amazing.mp3", "awesome.mp3", "cool.mp3", "Fantastic.mp3",
                                                           "huhhh.mp3", "superb.mp3"}));
    // The praise voices are real files.
    for (const auto& f : appriciationVocal) EXPECT_TRUE(eng::assets::exists(f)) << f;
}

TEST_F(PlayTest, BackgroundWithSoundOnPausesMusicThenEffectsAndForegroundResumesThem) {
    launch();
    // The voice starts at 1.5 s, so at 2 s there is an effect as well as the music to pause.
    wait(2);  // the title voice is playing
    rt.clearRecords();
    rt.background();
    EXPECT_FALSE(eng::Director::get().isAnimating());
    EXPECT_EQ(musicOps(rt), (std::vector<std::string>{"pause"}));
    // Nothing moves while in the background.
    double t = rt.now();
    rt.advance(5);
    // Five seconds of advancing must not wake the music; only coming to the foreground does.
    EXPECT_TRUE(rt.audio().musicPaused());
    rt.foreground();
    EXPECT_TRUE(eng::Director::get().isAnimating());
    EXPECT_FALSE(rt.audio().musicPaused());

    // Music and effects go into one list, because the order between the two kinds is what matters:
    // music first, then effects, both when pausing and when resuming.
    std::vector<std::string> ops;
    for (const auto& r : rt.records())
        if (r.kind == "music" || r.kind == "effect") ops.push_back(r.kind + " " + r.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"music pause", "effect pauseAll", "music resume", "effect resumeAll"}));
    (void)t;
}

TEST_F(PlayTest, SoundOffSurvivesBackgroundForegroundAndTheWayHome) {
    launch();
    eng::Vec2 soundControl = headless::centreOf(byImage("Sound_On_BTN.png"));
    rt.tap(soundControl);
    ASSERT_EQ(MUSIC, 0);
    // Switching off has its own tap sound and music pause; they are dropped here so that the
    // checks below see only what comes later.
    rt.clearRecords();

    rt.background();
    rt.foreground();
    // With sound off neither move touches the audio.
    for (const auto& r : rt.records()) EXPECT_TRUE(r.kind != "music" && r.kind != "effect") << headless::toJson(r);
    EXPECT_TRUE(rt.audio().musicPaused());

    // Into a category menu and back home: still silent, still showing off.
    tapNode(byImage("Main_Btn_2.png"));
    wait(1);
    ASSERT_EQ(sceneName(), "Level_1");
    rt.key(eng::kKeyBack);
    wait(1);
    ASSERT_EQ(sceneName(), "HelloWorld");
    EXPECT_TRUE(rt.audio().musicPaused());
    EXPECT_NE(byImage("Sound_Off_BTN.png"), nullptr);
    EXPECT_EQ(byImage("Sound_On_BTN.png"), nullptr);
    // Nothing was cleared since the switch, so this covers the category button, the menu and the
    // way back home.
    EXPECT_TRUE(play::effectsPlayed(rt).empty());
    EXPECT_EQ(MUSIC, 0);
}

TEST_F(PlayTest, SelectionsAndSoundSwitchKeepTheirValuesInTheBackground) {
    launch();
    rt.tap(headless::centreOf(byImage("Sound_On_BTN.png")));
    tapNode(byImage("Main_Btn_3.png"));
    wait(1);
    // Written directly instead of being reached by play. It differs from the other two values, 0
    // and 3, so a mix-up between them would show.
    STORE_L2 = 7;
    rt.background();
    rt.foreground();
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(STORE_LEVEL, 3);
    EXPECT_EQ(STORE_L2, 7);
}

TEST_F(PlayTest, ABadLetterDataFileIsReportedByNameAndLeavesTheDictionaryEmpty) {
    struct Case {
        const char* what;
        const char* contents;  // nullptr: no file at all
    };
    // Three ways to fail: no file, a plist whose dictionary is never closed, and a well-formed
    // plist whose root is an array.
    const Case cases[] = {
        {"missing", nullptr},
        {"malformed", "<?xml version=\"1.0\"?><plist><dict><key>A</key>"},
        {"not a dictionary", "<?xml version=\"1.0\"?><plist><array><string>A</string></array></plist>"},
    };
    std::string saved = assetRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer difference is the index of the case, 0 to 2, so each case has its own
        // folder.
        std::string dir = ::testing::TempDir() + "pw_gamedata_" + std::to_string(&c - cases);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The file is listed in the missing case too, so there the list names a file that is not
        // on disk. The unnamed stream closes at the end of its statement, so the file is complete
        // before setRoot reads the folder.
        std::ofstream(dir + "/MANIFEST") << "gamedata.plist\n";
        if (c.contents) std::ofstream(dir + "/gamedata.plist") << c.contents;
        ASSERT_TRUE(eng::assets::setRoot(dir));
        // Starts as a real dictionary, so finding None afterwards shows that the failed load
        // emptied it and did not just leave it alone.
        GameDictionary = eng::plist::Value::makeDict();
        rt.clearRecords();

        EXPECT_FALSE(game::loadGameDictionary());
        EXPECT_EQ(GameDictionary.type(), eng::plist::Value::Type::None);
        int lines = 0;
        // Exactly one line may name the file: a silent failure and a double report both fail.
        for (const auto& r : play::ofKind(rt, "log"))
            if (r.tag == "GameState" && r.text.find("gamedata.plist") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1);
    }
    // The asset root is shared by the whole process, so later tests need the real folder back.
    eng::assets::setRoot(saved);
    rt.clearRecords();  // the misses were meant
}

TEST_F(PlayTest, LaunchingWithoutLetterDataStillShowsTheHomeScene) {
    std::string saved = assetRoot();
    std::string dir = ::testing::TempDir() + "pw_no_gamedata";
    std::filesystem::remove_all(dir);
    // Every asset but the letter data.
    play::linkAssetsExcept(dir, "gamedata.plist", saved);
    ASSERT_TRUE(eng::assets::setRoot(dir));
    launch();
    eng::assets::setRoot(saved);
    EXPECT_EQ(sceneName(), "HelloWorld");
    EXPECT_EQ(GameDictionary.type(), eng::plist::Value::Type::None);
    // A single miss shows that the letter data was asked for once and that the launch found
    // everything else it looked for.
    auto missing = play::ofKind(rt, "missing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].file, "gamedata.plist");
    rt.clearRecords();
}

TEST_F(PlayTest, AnyScreenShapeSeesTheWholeDesignSize) {
    // A 4:3 tablet: the design is stretched over it, not letterboxed.
    struct Tablet : eng::View {
        Tablet() : eng::View("tablet") {}
        eng::Size frameSize() const override { return {2048, 1536}; }
    };
    eng::Director::get().setView(std::make_unique<Tablet>());
    launch();
    EXPECT_EQ(eng::Director::get().getVisibleSize(), (eng::Size{1136, 640}));
    eng::Node* bg = byImage("Main_BG.png");
    ASSERT_NE(bg, nullptr);
    // 1136 / 1024 is 1.109375 and 640 / 768 is about 0.833. The scales come from the design size,
    // so they are the same on this tablet as on a wide screen.
    EXPECT_FLOAT_EQ(bg->getScaleX(), 1.109375f);
    EXPECT_FLOAT_EQ(bg->getScaleY(), 640.f / 768.f);
}

TEST(LayoutTest, ScaleFactorsFollowTheVisibleSize) {
    struct Case {
        eng::Size visible;
        float sx, sy, bsx;
    };
    // sx is the width over 1024 and sy the height over 768. bsx is 0.8 of sx, so 1136 wide gives
    // 1.109375 and 0.8875, and 2048 wide gives 2 and 1.6. The exception is 1024x768, where bsx
    // stays 1; at 1024x600 it is 0.8 again, so the width alone does not decide it.
    const Case cases[] = {
        {{1136, 640}, 1.109375f, 640.f / 768.f, 0.8875f},
        {{1024, 768}, 1.f, 1.f, 1.f},  // the reference frame itself: no shrinking of buttons either
        {{2048, 1536}, 2.f, 2.f, 1.6f},
        {{1024, 600}, 1.f, 600.f / 768.f, 0.8f},
    };
    for (const Case& c : cases) {
        Layout l = Layout::fromVisibleSize(c.visible);
        EXPECT_FLOAT_EQ(l.sx, c.sx) << c.visible.width << "x" << c.visible.height;
        EXPECT_FLOAT_EQ(l.sy, c.sy) << c.visible.width << "x" << c.visible.height;
        EXPECT_FLOAT_EQ(l.bsx, c.bsx) << c.visible.width << "x" << c.visible.height;
        // A reference point is scaled on each axis by itself: at 1136x640 the centre (512, 384)
        // becomes (568, 320), again the centre.
        EXPECT_EQ(l.at(512, 384), (eng::Vec2{512 * c.sx, 384 * c.sy}));
    }
}
