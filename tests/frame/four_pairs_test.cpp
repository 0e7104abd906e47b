// What clock reading and letter pairs share, played on the headless runtime
// in both: drawing a line, a right join and wrong ones with their sounds and
// shakes, a joined pair and a second finger left alone, the two-step praise,
// the end of the thirtieth question, leaving, and silence with sound off.
// Each scene's own tests stand beside it (tests/level_2_7, tests/level_3_3).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "engine/button.h"
#include "tests/support/four_pairs.h"

using eng::Vec2;
using fourpairs::kEmptySpace;
using fourpairs::near;
using fourpairs::Pair;
using headless::Record;

namespace {

// TYPED_TEST_SUITE pastes the suite's name into identifiers, so a qualified name cannot be used
// there; this alias gives the shared fixture a plain one.
template <class Scene>
using FourPairsTest = fourpairs::FourPairsTest<Scene>;

// Names each instantiation after its scene instead of the default running index, so a failure or a
// test filter says which scene it concerns.
struct SceneNames {
    template <class Scene>
    static std::string GetName(int) {
        return Scene::kScene;
    }
};
using Scenes = ::testing::Types<fourpairs::ClockReading, fourpairs::LetterPairs>;
// Runs every TYPED_TEST below once for each type in Scenes. The fixture is a dependent base class
// there, which is why its members are reached through this->.
TYPED_TEST_SUITE(FourPairsTest, Scenes, SceneNames);

TYPED_TEST(FourPairsTest, ALineFollowsTheFingerFromTheStart) {
    this->start();
    this->waitOpen();
    const Pair& p = this->pairs[2];
    Vec2 from = p.start->getPosition();
    // The finger lands off the centre on purpose: the line must still begin at the picture's own
    // position, which the check of s.a would miss if both points were the same.
    this->rt.touchDown(from + Vec2{10, 5});
    ASSERT_EQ(this->played("Tap_3.mp3").size(), 1u);
    this->rt.advance(0.2);
    // The bounce is caught at its low point, 0.8 of the resting scale 0.2 s after the touch;
    // another 0.2 s later the scale must be back at kBsx.
    EXPECT_NEAR(p.start->getScaleX(), 0.8f * kBsx, 1e-4);  // the start bounces
    for (Vec2 q : {Vec2{400, 300}, Vec2{500, 250}, Vec2{620, 200}}) {
        this->rt.touchMove(q);
        ASSERT_EQ(p.line->segments().size(), 1u) << "the line is drawn anew on every move";
        const auto& s = p.line->segments()[0];
        EXPECT_EQ(s.a, from);
        EXPECT_EQ(s.b, q);
        EXPECT_EQ(s.width, 10.f);
        EXPECT_EQ(s.color, (eng::Color4F{0, 0, 1, 1}));
        EXPECT_EQ(p.tracer->getPosition(), q);
    }
    this->rt.advance(0.2);
    EXPECT_NEAR(p.start->getScaleX(), kBsx, 1e-4);
    for (const Pair& o : this->pairs) {
        // Compares addresses, which works because p and o are both references into the same pairs
        // vector.
        if (&o != &p) {
            EXPECT_TRUE(o.line->segments().empty());
        }
    }
    this->rt.touchUp(kEmptySpace);
}

TYPED_TEST(FourPairsTest, ARightJoinIsHeardAndTheLineStays) {
    this->start();
    this->waitOpen();
    const Pair& p = this->pairs[1];
    VocalSound = 777;  // a voice of an earlier scene
    // The lift point is off the end's centre, by an amount that fits each scene, so the later
    // check can tell a line ending at the finger from one snapped to the picture.
    Vec2 lift = p.end->getPosition() + Vec2{TypeParam::kLiftDx, -10};
    double t = this->drawTo(p, lift);

    TypeParam::expectJoinHeard(this->rt, p, t);
    // A join shows in the state as both tags set to 0 and both the tracer and the hit node moved
    // off the screen.
    EXPECT_EQ(p.start->getTag(), 0);
    EXPECT_EQ(p.end->getTag(), 0);
    EXPECT_TRUE(this->offScreen(p.tracer));
    EXPECT_TRUE(this->offScreen(p.hit));
    ASSERT_EQ(this->count("Posi_Part.plist"), 1);
    eng::Node* sparkle = headless::firstByImage(this->scene(), "Posi_Part.plist");
    EXPECT_EQ(sparkle->getPosition(), p.end->getPosition());
    EXPECT_EQ(sparkle->getLocalZOrder(), 100);
    ASSERT_EQ(p.line->segments().size(), 1u);
    EXPECT_TRUE(near(p.line->segments()[0].b, lift)) << "the line ends where the finger lifted";
    EXPECT_TRUE(this->open());
    // This sound belongs to the completed question, as the test of four joins shows; a single join
    // must not set it off.
    EXPECT_TRUE(this->played("Sparkle_S_3.mp3").empty());
}

// All cases run one after another in the same question, so each must leave pair 0 exactly as it
// found it, or the next case would start from the wrong state. Pair 3 is joined first to provide
// an end that is already used.
TYPED_TEST(FourPairsTest, WrongJoinsClearTheLineAndShakeOnlyTheEndUnderTheFinger) {
    this->start();
    this->waitOpen();
    auto& pairs = this->pairs;
    auto& rt = this->rt;
    const Pair& joinedPair = pairs[3];
    this->join(joinedPair);
    const Pair& p = pairs[0];
    struct Case {
        const char* name;
        std::function<void()> gesture;
        // Points into pairs, so the loop finds the shaken end by address; a null pointer matches
        // no pair and therefore demands that every end stays still.
        const Pair* shaken;  // the end that shakes with the buzzer, or none
    };
    std::vector<Case> cases = {
        {"lifted over empty space", [&] { this->drawTo(p, kEmptySpace); }, nullptr},
        {"lifted over another pair's end", [&] { this->drawTo(p, pairs[1].end->getPosition()); }, &pairs[1]},
        {"lifted over an end already joined", [&] { this->drawTo(p, joinedPair.end->getPosition()); }, &joinedPair},
        {"a tap on the start", [&] { rt.tap(p.start->getPosition()); }, nullptr},
        // The tracer under the finger never left the start.
        {"pressed on the start and lifted over its own end without a move",
         [&] {
             rt.touchDown(p.start->getPosition());
             rt.touchUp(p.end->getPosition());
         },
         &p},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One second lets the previous gesture's shake finish, and clearing the records afterwards
        // leaves only this gesture's sounds in the list.
        rt.advance(1.0);
        rt.clearRecords();
        c.gesture();
        std::vector<std::string> files;
        for (const Record& r : this->played()) files.push_back(r.file);
        // The whole list is compared, so an additional sound or a buzzer before the tap sound
        // fails as well as a missing one.
        std::vector<std::string> expected{"Tap_3.mp3"};
        if (c.shaken) expected.push_back("Wrong_Sound.mp3");
        EXPECT_EQ(files, expected);
        // The shake is sampled early, at 0.05 s, when the rotation is negative; by 0.35 s it must
        // have returned to exactly 0.
        rt.advance(0.05);
        for (size_t i = 0; i < pairs.size(); ++i)
            EXPECT_EQ(pairs[i].end->getRotation() < 0, &pairs[i] == c.shaken) << "end of pair " << i;
        for (const Pair& o : pairs) EXPECT_EQ(o.start->getRotation(), 0.f);
        rt.advance(0.3);
        for (const Pair& o : pairs) EXPECT_EQ(o.end->getRotation(), 0.f);
        EXPECT_TRUE(p.line->segments().empty());
        EXPECT_EQ(p.tracer->getPosition(), p.start->getPosition());
        EXPECT_EQ(p.start->getTag(), 1);
        EXPECT_EQ(p.end->getTag(), 1);
        EXPECT_EQ(joinedPair.end->getTag(), 0);
        EXPECT_TRUE(this->offScreen(joinedPair.hit)) << "a join never counts twice";
        EXPECT_EQ(joinedPair.line->segments().size(), 1u);
        EXPECT_TRUE(this->open());
    }
    // Five wrong gestures and a single join leave the first question unfinished, so the counter
    // has not moved.
    EXPECT_EQ(this->counterText(), "1/30");
}

TYPED_TEST(FourPairsTest, AJoinedStartCannotBeTakenAgain) {
    this->start();
    this->waitOpen();
    const Pair& p = this->pairs[0];
    // Taken before the join so that the line's end can be compared after the second drag: a start
    // that could be taken again would have drawn the line anew towards pair 1.
    Vec2 lift = p.end->getPosition();
    this->join(p);
    this->rt.advance(1.0);
    this->rt.clearRecords();
    this->rt.drag(p.start->getPosition(), this->pairs[1].end->getPosition(), 10);
    EXPECT_TRUE(this->played().empty()) << "not even the tap sound";
    ASSERT_EQ(p.line->segments().size(), 1u);
    EXPECT_TRUE(near(p.line->segments()[0].b, lift));
    for (const Pair& o : this->pairs) EXPECT_EQ(o.end->getRotation(), 0.f);
}

TYPED_TEST(FourPairsTest, ASecondFingerLeavesTheLineBeingDrawnAlone) {
    this->start();
    this->waitOpen();
    auto& rt = this->rt;
    const Pair& a = this->pairs[0];
    const Pair& b = this->pairs[1];
    rt.touchDown(a.start->getPosition(), 0);
    rt.touchMove(kEmptySpace, 0);
    // The second finger makes a complete and correct join on pair b while the first is still down.
    // It must produce no tap sound, no line and no join.
    rt.touchDown(b.start->getPosition(), 1);
    rt.touchMove(b.end->getPosition(), 1);
    rt.touchUp(b.end->getPosition(), 1);
    EXPECT_EQ(this->played("Tap_3.mp3").size(), 1u);
    EXPECT_TRUE(b.line->segments().empty());
    EXPECT_FALSE(this->joined(b));
    ASSERT_EQ(a.line->segments().size(), 1u);
    EXPECT_TRUE(near(a.line->segments()[0].b, kEmptySpace)) << "the first line still follows the first finger";
    // The first finger then finishes its own gesture, which proves that the second finger's lift
    // did not end or reset the drag in progress.
    rt.touchMove(a.end->getPosition(), 0);
    rt.touchUp(a.end->getPosition(), 0);
    EXPECT_TRUE(this->joined(a));
    EXPECT_TRUE(this->played("Wrong_Sound.mp3").empty());
}

TYPED_TEST(FourPairsTest, FourJoinsBringTheTwoStepPraiseAndTheNextQuestion) {
    this->start();
    auto& rt = this->rt;
    // All later moments count from t, the time of the last join: praise at t + 1, the next
    // question built at t + 2, input open again at t + 3.
    double t = this->answer();
    std::string first;
    // Joins the content of all four pairs into one string, so the next question can be compared
    // with this one as a whole.
    for (const Pair& p : this->pairs) first += TypeParam::content(p);
    EXPECT_FALSE(this->open());
    auto sparkle = this->played("Sparkle_S_3.mp3");
    ASSERT_EQ(sparkle.size(), 1u);
    EXPECT_NEAR(sparkle[0].t, t, 1e-9);
    ASSERT_EQ(this->count("Comp_Clean.plist"), 1);
    eng::Node* clean = headless::firstByImage(this->scene(), "Comp_Clean.plist");
    EXPECT_EQ(clean->getPosition(), ref(512, 384));
    EXPECT_EQ(clean->getScaleX(), kSx);
    EXPECT_EQ(this->count("Posi_Part.plist"), 4) << "one at each end, none for the praise";

    // The back key sleeps until the next question opens.
    auto backKeyAt = [&](double at) {
        // advance takes a duration, not a moment, so the time already passed is subtracted: with t
        // = 10 and the clock at 10.2, at = 0.5 advances 0.3 s.
        rt.advance(t + at - rt.now());
        rt.key(eng::kKeyBack);
    };
    // The key is pressed at 0.5, 1.5 and 2.5, once in each stage between two questions. The count
    // of scene changes at the end shows that none of the presses left the scene.
    backKeyAt(0.5);
    rt.advance(t + 0.95 - rt.now());
    for (const Pair& p : this->pairs) EXPECT_EQ(p.line->segments().size(), 1u) << "the lines stay until the praise";
    EXPECT_EQ(this->counterText(), "1/30");
    // Together with the step to 0.95 this brackets the moment: lines and counter are still old
    // just before t + 1 and changed at it.
    rt.advance(0.05);  // t + 1
    auto praise = this->played("Vocal_S_");
    ASSERT_EQ(praise.size(), 1u);
    EXPECT_NEAR(praise[0].t, t + 1, 1e-6);
    EXPECT_EQ(this->counterText(), "2/30");
    for (const Pair& p : this->pairs) EXPECT_TRUE(p.line->segments().empty());
    backKeyAt(1.5);
    for (const Pair& p : this->pairs) {  // shrinking away
        EXPECT_LT(p.start->getScaleX(), kBsx);
        EXPECT_LT(p.end->getScaleX(), kBsx);
    }

    // Just past t + 2 the pictures already have new tags and content but still have scale 0,
    // because they have not begun to grow.
    rt.advance(t + 2.02 - rt.now());  // the next question is built into the same pictures
    std::string next;
    for (const Pair& p : this->pairs) {
        EXPECT_GT(p.start->getTag(), 0);
        EXPECT_EQ(p.start->getScaleX(), 0.f);
        next += TypeParam::content(p);
    }
    EXPECT_NE(next, first);
    EXPECT_FALSE(this->open());
    backKeyAt(2.5);
    rt.advance(t + 3.02 - rt.now());
    EXPECT_TRUE(this->open());
    EXPECT_EQ(this->sceneChanges().size(), 1u) << "only the start of the scene";
    EXPECT_TRUE(this->played("Welldone.mp3").empty());
}

TYPED_TEST(FourPairsTest, AfterTheThirtiethQuestionThePopupTurnsTheBackButtonOffAndReplayStartsAgain) {
    this->start();
    auto& rt = this->rt;
    double t = 0;
    // Only the time of the thirtieth answer is kept; the moments below count from it.
    for (int q = 1; q <= 30; ++q) t = this->answer();
    EXPECT_EQ(this->counterText(), "30/30");
    rt.advance(t + 0.99 - rt.now());
    EXPECT_TRUE(this->played("Welldone.mp3").empty());
    rt.advance(0.01);
    auto well = this->played("Welldone.mp3");
    ASSERT_EQ(well.size(), 1u);
    EXPECT_NEAR(well[0].t, t + 1, 1e-6);
    // The voice follows questions 1 to 29; after the thirtieth Welldone.mp3 takes its place at the
    // same one second delay.
    EXPECT_EQ(this->played("Vocal_S_").size(), 29u) << "no praise voice after the last question";
    for (const Pair& p : this->pairs) EXPECT_EQ(p.line->segments().size(), 1u);

    rt.key(eng::kKeyBack);
    rt.advance(t + 2.9 - rt.now());
    // Pressed at t + 1 and again at t + 2.9, so the back key is shown dead throughout the shower
    // while the back button is still enabled.
    rt.key(eng::kKeyBack);
    EXPECT_EQ(this->sceneChanges().size(), 1u);
    eng::Button* back = this->button("Back_BTN.png");
    EXPECT_TRUE(back->isTouchEnabled());
    EXPECT_FALSE(headless::popupShown(this->scene()));
    rt.advance(t + 3.0 - rt.now());
    EXPECT_TRUE(headless::popupShown(this->scene()));
    EXPECT_FALSE(back->isTouchEnabled());
    EXPECT_EQ(this->counterText(), "30/30");
    // After a second with the popup shown, neither the button nor the key may change the scene any
    // more.
    rt.advance(1.0);
    rt.tap(back->getPosition());
    rt.key(eng::kKeyBack);
    EXPECT_EQ(this->sceneChanges().size(), 1u);

    rt.tap(headless::centreOf(this->button("Replay_BTN.png")));
    auto c = this->sceneChanges();
    // The first change is the start of the scene and the second is the replay, which goes from the
    // scene to itself.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c.back().from, TypeParam::kScene);
    EXPECT_EQ(c.back().to, TypeParam::kScene);
    EXPECT_FLOAT_EQ(c.back().fade, 0.5f);
}

TYPED_TEST(FourPairsTest, TheBackButtonLeavesDuringTheShowerAndTheBackKeyWhileAnswering) {
    auto& rt = this->rt;
    struct Case {
        const char* name;
        bool lastQuestion;
        std::function<void()> leave;
        const char* sound;
    };
    std::vector<Case> cases = {
        {"back button in the shower", true, [&] { rt.tap(this->button("Back_BTN.png")->getPosition()); }, "Tap_1.mp3"},
        {"back key while a question is open", false, [&] { rt.key(eng::kKeyBack); }, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one runtime. Clearing before start makes the start the first recorded
        // change and the leaving the second, in either case.
        rt.clearRecords();
        this->start();
        if (c.lastQuestion) {
            double t = 0;
            for (int q = 1; q <= 30; ++q) t = this->answer();
            // t + 2 lies between Welldone at t + 1 and the popup at t + 3, while the back button
            // still works.
            rt.advance(t + 2 - rt.now());
        } else {
            this->waitOpen();
        }
        c.leave();
        // A fatal failure inside a helper returns only from the helper; this macro makes it end
        // the test too.
        ASSERT_NO_FATAL_FAILURE(play::expectLeftToMenuWithAd(rt, 2u));
        EXPECT_EQ(this->played("Tap_1.mp3").size(), c.sound ? 1u : 0u);
        rt.advance(1.0);
    }
}

TYPED_TEST(FourPairsTest, SoundOffRunsTheSameQuestionsSilently) {
    MUSIC = 0;
    // An arbitrary value that must survive to the end: playing a voice would be expected to
    // replace it, so its survival shows the variable was not touched.
    VocalSound = 4242;
    this->start();
    auto& rt = this->rt;
    this->waitOpen();
    // A wrong join comes first, so the buzzer's path is covered by the silence check as well as
    // the joins and the praise.
    this->drawTo(this->pairs[0], this->pairs[1].end->getPosition());
    rt.advance(0.05);
    EXPECT_LT(this->pairs[1].end->getRotation(), 0.f) << "the end still shakes";
    double t = this->answer();
    rt.advance(t + 3.02 - rt.now());
    EXPECT_TRUE(this->open());
    EXPECT_EQ(this->counterText(), "2/30");
    for (const Record& r : rt.records()) EXPECT_NE(r.kind, "effect") << r.op << " " << r.file;
    EXPECT_EQ(VocalSound, 4242u);
}

}  // namespace
