// More or less, played on the headless runtime: the two groups and how their
// pictures are laid out, the question and its voice, right, wrong and missed
// taps with their timeline, the thirtieth question ending the activity right
// or wrong, the sound button, leaving, and silence with sound off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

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

const Vec2 kBesideFrames{568, 600};  // between the sound button and the counter, above both frames
const char* kMore = "Which Group has More ?";
const char* kLess = "Which Group has Less ?";

// One group as the child sees it: its frame and the pictures in it.
struct Group {
    eng::Sprite* frame;
    std::vector<eng::Sprite*> shown;   // inside the frame
    std::vector<eng::Sprite*> parked;  // the spare ones, far outside it
    // Reads the number out of the first shown picture's file name, so "L26_Item_7.png" gives 7.
    // The result is 0 when no picture is shown or the name does not match, which the range check
    // of 1 to 10 in the layout test then reports.
    int kind() const {
        int k = 0;
        if (!shown.empty()) std::sscanf(shown[0]->getFileName().c_str(), "L26_Item_%d.png", &k);
        return k;
    }
};

// The lookups below search the live scene on each call, so they describe the question on screen at
// that moment. A pointer taken from them before a question changes may belong to pictures that are
// gone afterwards; the frames themselves stay.
class MoreOrLessTest : public PlayTest {
protected:
    MoreOrLessTest() : PlayTest(29) {}

    void start() {
        STORE_L2 = 9;
        startScene("Level_2_9");
    }
    // Sorted by x, so index 0 is the left frame and index 1 the right one. left(), right() and
    // answerFrame() index the result without a check and need both frames in the scene.
    std::vector<eng::Sprite*> frames() {
        std::vector<eng::Sprite*> v;
        for (eng::Node* n : headless::findByImage(scene(), "L29_Frame.png")) v.push_back(as<eng::Sprite>(n));
        std::sort(v.begin(), v.end(),
                  [](eng::Sprite* a, eng::Sprite* b) { return a->getPositionX() < b->getPositionX(); });
        return v;
    }
    // The pictures of the current question (the newest twelve of each frame).
    Group group(eng::Sprite* frame) {
        // A frame can still hold pictures of an earlier question next to the new ones. Arrival
        // order tells them apart: after sorting, the last twelve belong to the newest question and
        // the older ones in front are dropped.
        Group g{frame, {}, {}};
        std::vector<eng::Sprite*> items;
        for (eng::Node* c : frame->getChildren())
            if (headless::imageStartsWith(c, "L26_Item_")) items.push_back(as<eng::Sprite>(c));
        std::sort(items.begin(), items.end(),
                  [](eng::Node* a, eng::Node* b) { return a->orderOfArrival() < b->orderOfArrival(); });
        if (items.size() > 12) items.erase(items.begin(), items.end() - 12);
        // Spare pictures wait at x = 500000 and the frame is 480 wide, so any limit between the
        // two splits them; 1000 leaves wide room on both sides.
        for (eng::Sprite* s : items) (s->getPositionX() < 1000 ? g.shown : g.parked).push_back(s);
        return g;
    }
    Group left() { return group(frames()[0]); }
    Group right() { return group(frames()[1]); }
    // Recognises the question by its text on screen. More is looked for first, and the result is
    // empty when neither text is there.
    std::string question() {
        if (!headless::findByText(scene(), kMore).empty()) return kMore;
        if (!headless::findByText(scene(), kLess).empty()) return kLess;
        return "";
    }
    eng::Label* questionLabel() {
        eng::Node* n = headless::firstByText(scene(), question());
        return as<eng::Label>(n);
    }
    // The frame that answers the question, and the other one.
    eng::Sprite* answerFrame(bool rightOne) {
        int l = int(left().shown.size()), r = int(right().shown.size());
        // The left frame is the answer when "left is larger" and "more is asked" are both true or
        // both false. With 3 on the left, 7 on the right and Less asked, false == false makes the
        // left one right. Equal counts would have no right answer; the layout test checks that
        // they do not occur.
        bool leftAnswers = (l > r) == (question() == kMore);
        // Flips the choice when the caller wants the wrong frame: in the same example rightOne =
        // false leads to the right-hand frame.
        return leftAnswers == rightOne ? frames()[0] : frames()[1];
    }
    // Taps a frame once the question is open; returns the time of the tap.
    double tapFrame(bool rightOne) {
        // Waiting comes before answerFrame(), because the groups and the text must be those of the
        // question that is about to be answered. The time returned is the zero point for the
        // timeline checks in the tests.
        waitOpen();
        eng::Sprite* f = answerFrame(rightOne);
        rt.tap(headless::centreOf(f));
        return rt.now();
    }
    std::vector<Record> stopped() { return effects("stop"); }
    int count(const std::string& image) { return int(headless::findByImage(scene(), image).size()); }
    // Null as long as the frame carries no RIGHT or WRONG label, which the tests use to show that
    // a tap was not taken as an answer.
    eng::Label* answerOn(eng::Sprite* frame) { return labelOf(frame); }
};

TEST_F(MoreOrLessTest, TheSceneStandsAsLaidOut) {
    start();
    for (const Record& r : rt.records()) EXPECT_NE(r.kind, "host") << "the banner is left as it is: " << r.name;
    EXPECT_EQ(button("Back_BTN.png")->getPosition(), ref(80, 600));
    eng::Button* sound = button("Sound_On_BTN.png");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getPosition(), ref(830, 600));
    EXPECT_EQ(sound->getScaleX(), kBsx);
    EXPECT_EQ(headless::firstByImage(scene(), "L2_BG_9.png")->getPosition(), ref(512, 384));
    auto f = frames();
    // An assertion that stops the test, since the lines below index both frames.
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0]->getPosition(), ref(268, 280));
    EXPECT_EQ(f[1]->getPosition(), ref(757, 280));
    for (eng::Sprite* fr : f) {
        EXPECT_EQ(fr->getTag(), 1);
        EXPECT_EQ(fr->getScaleX(), kSx);
        EXPECT_EQ(fr->getScaleY(), kSy);
    }
    EXPECT_EQ(counterText(), "1/30");
    eng::Label* q = questionLabel();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->getPosition(), ref(450, 600));
    // The question exists from the start but at scale 0, so its position can be checked before it
    // becomes visible.
    EXPECT_EQ(q->getScaleX(), 0.f);
    EXPECT_FALSE(open());

    // Everything grows in between 0.5 s and 1 s; then the input opens.
    rt.advance(0.5);
    EXPECT_EQ(q->getScaleX(), 0.f);
    EXPECT_EQ(left().shown[0]->getScaleX(), 0.f);
    // At 0.75 s, half way through the growing: the text is already visible but a tap must not
    // count yet.
    rt.advance(0.25);
    EXPECT_GT(q->getScaleX(), 0.f);
    EXPECT_FALSE(open());
    // Goes to 1.01 s, just past the moment of opening, so that the check does not hang on which
    // side of a frame the exact second falls.
    rt.advance(0.26);
    EXPECT_TRUE(open());
    EXPECT_FLOAT_EQ(q->getScaleX(), kSx);
    EXPECT_FLOAT_EQ(q->getScaleY(), kSy);
}

TEST_F(MoreOrLessTest, GroupsDifferInCountAndAreLaidOutByTheirSize) {
    start();
    // Keeps the spots seen for each count across frames, questions and games, so a group of five
    // on the left is compared with a group of five on the right or in a later game.
    std::map<int, std::set<std::pair<float, float>>> spotsOfCount;
    int leftLarger = 0, rightLarger = 0, sameKind = 0, more = 0, less = 0, questions = 0;
    // The loop below ends when all twelve counts have been seen and sixty questions were asked, so
    // it plays at least two games, and it gives up after four games even if a count is still
    // missing.
    std::set<int> counts;
    // Right answers for all thirty questions, then a new game, until every
    // count has been seen on some side.
    for (int game = 0; game < 4 && (counts.size() < 12 || questions < 60); ++game) {
        if (game > 0) {
            rt.clearRecords();
            start();
        }
        for (int q = 1; q <= 30; ++q) {
            SCOPED_TRACE("question " + std::to_string(q));
            waitOpen();
            ++questions;
            Group l = left(), r = right();
            int nl = int(l.shown.size()), nr = int(r.shown.size());
            // The two lists together make twelve whatever the count: a group of five has five
            // pictures shown and seven parked.
            ASSERT_EQ(l.shown.size() + l.parked.size(), 12u) << "twelve pictures are made for each group";
            ASSERT_EQ(r.shown.size() + r.parked.size(), 12u);
            EXPECT_NE(nl, nr);
            EXPECT_GE(std::min(nl, nr), 1);
            EXPECT_LE(std::max(nl, nr), 12);
            (nl > nr ? leftLarger : rightLarger)++;
            (question() == kMore ? more : less)++;
            sameKind += int(l.kind() == r.kind());
            for (const Group* g : {&l, &r}) {
                int n = int(g->shown.size());
                counts.insert(n);
                // Bigger groups get smaller pictures: four stand at full size, five to nine at
                // 0.8, ten to twelve at 0.6.
                float scale = n <= 4 ? 1.f : n <= 9 ? 0.8f : 0.6f;
                std::set<std::pair<float, float>> spots;
                for (eng::Sprite* s : g->shown) {
                    EXPECT_FLOAT_EQ(s->getScaleX(), scale) << n << " pictures";
                    EXPECT_EQ(s->getFileName(), g->shown[0]->getFileName()) << "one picture per group";
                    // The set merges equal positions, so its size falls below n as soon as two
                    // pictures share a spot; the check after the loop relies on that.
                    spots.insert({s->getPositionX(), s->getPositionY()});
                }
                for (eng::Sprite* s : g->parked) EXPECT_EQ(s->getPosition(), Vec2(500000, 500000));
                EXPECT_EQ(int(spots.size()), n) << "no two pictures on one spot";
                // The first group of a given count has nothing to be compared with and only leaves
                // its spots for the later ones.
                if (spotsOfCount.count(n)) {
                    EXPECT_EQ(spotsOfCount[n], spots) << "a group of " << n << " always stands the same way";
                }
                spotsOfCount[n] = spots;
                EXPECT_EQ(g->kind() >= 1 && g->kind() <= 10, true);
            }
            // A right answer is needed here: after a wrong one the same number is asked again, and
            // thirty rounds would not reach the end of the game.
            tapFrame(true);
        }
        // Lets the ending after the thirtieth answer play out before the scene is opened again;
        // its popup is up about five seconds after the tap.
        rt.advance(6);
    }
    EXPECT_EQ(counts.size(), 12u);
    EXPECT_GT(leftLarger, 0);
    EXPECT_GT(rightLarger, 0);
    EXPECT_GT(more, 0);
    EXPECT_GT(less, 0);
    // One time in ten both groups show the same picture.
    EXPECT_GT(sameKind, 0);
    // At one in ten, sixty questions give about six pairs of the same picture. The limit of a
    // quarter, fifteen here, leaves room for chance but would catch a choice that repeats far too
    // often.
    EXPECT_LT(sameKind, questions / 4);

    // A single picture stands full size in the middle; ten to twelve use
    // four columns.
    EXPECT_EQ(spotsOfCount[1], (std::set<std::pair<float, float>>{{240, 240}}));
    for (int n : {10, 11, 12}) {
        // Collects the distinct columns and rows. A count that was never seen would give an empty
        // set of spots here and fail both checks below.
        std::set<float> xs, ys;
        for (auto [x, y] : spotsOfCount[n]) {
            xs.insert(x);
            ys.insert(y);
        }
        // With eleven the rows hold 4, 3 and 4 pictures. The outer rows share four columns and the
        // middle three stand on columns of their own, so 4 + 3 = 7 different x values.
        EXPECT_EQ(xs.size(), n == 11 ? 7u : 4u) << n;  // eleven puts three in the middle row
        EXPECT_EQ(ys, (std::set<float>{120, 240, 360})) << n;
    }
    for (auto& [n, spots] : spotsOfCount)
        for (auto [x, y] : spots) {
            // Positions are relative to the frame, whose inner area runs from 0 to 480 with its
            // middle at 240, 240.
            EXPECT_TRUE(x > 0 && x < 480 && y > 0 && y < 480) << n << " pictures: inside the frame";
        }
}

TEST_F(MoreOrLessTest, TheQuestionIsSpokenAsItOpensAndItsVoiceFitsItsText) {
    std::set<std::string> seen;
    // The question is drawn anew with each start, so eight starts give both of them room to turn
    // up; the last check needs to have seen both voices.
    for (int q = 0; q < 8; ++q) {
        rt.clearRecords();
        // A made-up id stands for a voice that is still playing, so that the stop recorded later
        // can be recognised as aimed at exactly that one.
        VocalSound = 555;
        start();
        // The voice is due one second after the start. Looking at 0.99 s and again at 1.01 s pins
        // it down from both sides.
        rt.advance(0.99);
        EXPECT_TRUE(played("L29_S").empty());
        rt.advance(0.02);
        auto v = played("L29_S");
        ASSERT_EQ(v.size(), 1u);
        // Measured back from the present because the runtime's clock keeps running over the eight
        // starts: 0.01 s ago was the full second of this scene.
        EXPECT_NEAR(v[0].t, rt.now() - 0.01, 0.02);
        EXPECT_EQ(v[0].file, question() == kMore ? "L29_S2.mp3" : "L29_S1.mp3");
        EXPECT_EQ(VocalSound, v[0].id);
        ASSERT_EQ(stopped().size(), 1u);
        EXPECT_EQ(stopped()[0].id, 555u) << "the voice still playing is cut off";
        seen.insert(v[0].file);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(MoreOrLessTest, ARightTapShowsRightSparklesPraisesAndCountsOn) {
    start();
    waitOpen();
    eng::Sprite* f = answerFrame(true);
    // Taken before the tap because the pictures are followed while they shrink. They and the label
    // are replaced at t + 4, so neither pointer may be used after that; the frame f stays valid.
    Group before = group(f);
    float grown = before.shown[0]->getScaleX();
    // Drops the question's voice and the records of the start, so the sound checks below see just
    // what the tap sets off.
    rt.clearRecords();
    double t = tapFrame(true);
    EXPECT_FALSE(open());
    eng::Label* label = answerOn(f);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "RIGHT");
    EXPECT_EQ(label->getPosition(), Vec2(240, 240));
    EXPECT_EQ(label->getLocalZOrder(), 100);
    // The question and both groups are still on screen after the tap, so answerFrame() still gives
    // the same answer.
    EXPECT_EQ(answerOn(answerFrame(false)), nullptr);
    ASSERT_EQ(played("Sparkle_S_3.mp3").size(), 1u);
    EXPECT_NEAR(played("Sparkle_S_3.mp3")[0].t, t, 1e-9);
    ASSERT_EQ(count("Posi_Part.plist"), 1);
    eng::Node* sparkle = headless::firstByImage(scene(), "Posi_Part.plist");
    EXPECT_EQ(sparkle->getPosition(), f->getPosition());
    EXPECT_EQ(sparkle->getLocalZOrder(), 100);

    // Half way through one second of growing: scale 0.5 and half of a full turn, 180 degrees.
    rt.advance(0.5);
    EXPECT_NEAR(label->getScaleX(), 0.5f, 0.02f);
    EXPECT_NEAR(label->getRotation(), 180.f, 4.f);  // it turns once while growing
    rt.advance(0.49);
    EXPECT_TRUE(played("Vocal_S_").empty());
    rt.advance(0.02);  // t + 1
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.f);
    ASSERT_EQ(played("Vocal_S_").size(), 1u);
    ASSERT_EQ(count("Comp_Clean.plist"), 1);
    EXPECT_EQ(headless::firstByImage(scene(), "Comp_Clean.plist")->getPosition(), ref(512, 384));
    EXPECT_TRUE(played("Wrong_Sound.mp3").empty());

    // Each wait from here is worked out from t and not added to the last one, so small steps and
    // the time spent in taps do not pile up.
    rt.advance(t + 2.99 - rt.now());
    EXPECT_EQ(counterText(), "1/30");
    rt.advance(0.02);  // t + 3: everything shrinks and the counter goes on
    EXPECT_EQ(counterText(), "2/30");
    // At about t + 3.5 the shrinking is under way, so pictures and label are smaller than before
    // but still there to be measured.
    rt.advance(0.5);
    EXPECT_LT(before.shown[0]->getScaleX(), grown);
    EXPECT_LT(label->getScaleX(), 1.f);
    rt.advance(t + 3.99 - rt.now());
    EXPECT_FALSE(open());
    rt.advance(t + 5.01 - rt.now());  // the next question is built at t + 4 and opens at t + 5
    EXPECT_TRUE(open());
    EXPECT_EQ(answerOn(f), nullptr) << "the old label has gone with the old pictures";
    EXPECT_EQ(int(left().shown.size() + left().parked.size()), 12);
}

TEST_F(MoreOrLessTest, AWrongTapShowsWrongButSparklesTheRightGroupAndAsksAgain) {
    start();
    waitOpen();
    // Kept now because the buzz will overwrite VocalSound, and the stop has to be checked against
    // the question's own id.
    uint32_t questionVoice = VocalSound;
    // The voice has to be playing still; otherwise the test would not show that the buzz cuts it
    // off.
    ASSERT_TRUE(rt.audio().isEffectPlaying(questionVoice));
    eng::Sprite* rightOne = answerFrame(true);
    eng::Sprite* wrongOne = answerFrame(false);
    rt.clearRecords();
    double t = tapFrame(false);
    ASSERT_NE(answerOn(wrongOne), nullptr);
    EXPECT_EQ(answerOn(wrongOne)->getString(), "WRONG");
    EXPECT_EQ(answerOn(rightOne), nullptr);
    ASSERT_EQ(played("Sparkle_S_3.mp3").size(), 1u);
    EXPECT_EQ(headless::firstByImage(scene(), "Posi_Part.plist")->getPosition(), rightOne->getPosition());

    rt.advance(1.01);
    auto buzz = played("Wrong_Sound.mp3");
    ASSERT_EQ(buzz.size(), 1u);
    EXPECT_NEAR(buzz[0].t, t + 1, 1e-6);
    // The question's voice is cut once and the buzz takes its place as the current voice.
    ASSERT_EQ(stopped().size(), 1u);
    EXPECT_EQ(stopped()[0].id, questionVoice);
    EXPECT_EQ(VocalSound, buzz[0].id);
    EXPECT_TRUE(played("Vocal_S_").empty()) << "no praise";
    EXPECT_EQ(count("Comp_Clean.plist"), 0);

    // Half a second after the moment at which a right answer would have moved the counter to 2.
    rt.advance(t + 3.5 - rt.now());
    EXPECT_EQ(counterText(), "1/30");
    rt.advance(t + 5.01 - rt.now());
    EXPECT_TRUE(open()) << "a new question of the same number";
    EXPECT_EQ(counterText(), "1/30");
}

TEST_F(MoreOrLessTest, TapsThatAreNotAnswersChangeNothing) {
    start();
    struct Case {
        const char* name;
        // The cases must stand in rising order of this time: the clock begins at 0 with the scene,
        // and each case advances by the difference to now.
        double wait;  // from the start of the question
        // A function and not a point, because the right frame can only be told once the question
        // is on screen.
        std::function<Vec2()> where;
    };
    std::vector<Case> cases = {
        {"on the right frame while the question grows in", 0.7, [&] { return headless::centreOf(answerFrame(true)); }},
        {"beside both frames while answering", 1.5, [] { return kBesideFrames; }},
        {"on the background below the frames", 1.6, [] { return ref(512, 20); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt.advance(c.wait - rt.now());
        // Cleared after the wait and before the tap. The question's own voice, which falls between
        // the first two cases, is therefore not taken for a sound made by a tap.
        rt.clearRecords();
        rt.tap(c.where());
        EXPECT_TRUE(played().empty());
        EXPECT_EQ(count("Posi_Part.plist"), 0);
        for (eng::Sprite* f : frames()) EXPECT_EQ(answerOn(f), nullptr);
    }
    EXPECT_TRUE(open()) << "the question still waits";
}

TEST_F(MoreOrLessTest, AWrongTapOnTwentyNineAsksAgainAndOnThirtyEndsAllTheSame) {
    start();
    // Twenty-eight right answers take the counter from 1 to 29. tapFrame() itself waits for each
    // new question to open.
    for (int q = 1; q <= 28; ++q) tapFrame(true);
    waitOpen();
    EXPECT_EQ(counterText(), "29/30");
    double t = tapFrame(false);
    rt.advance(t + 5.01 - rt.now());
    EXPECT_TRUE(open());
    EXPECT_EQ(counterText(), "29/30");
    tapFrame(true);
    waitOpen();
    EXPECT_EQ(counterText(), "30/30");
    // Also drops the scene change of the start, so the zero checked before the replay and the one
    // after it count from here.
    rt.clearRecords();
    t = tapFrame(false);
    EXPECT_EQ(answerOn(answerFrame(false))->getString(), "WRONG");
    rt.advance(t + 2.99 - rt.now());
    EXPECT_TRUE(played("Welldone.mp3").empty());
    rt.advance(0.02);
    auto well = played("Welldone.mp3");
    ASSERT_EQ(well.size(), 1u);
    EXPECT_NEAR(well[0].t, t + 3, 1e-6);
    EXPECT_TRUE(played("Vocal_S_").empty());
    rt.advance(1.0);
    EXPECT_FALSE(
        headless::findAll(scene(), [](eng::Node* n) { return headless::imageStartsWith(n, "Effect_Item_"); }).empty())
        << "the shower rises";
    eng::Button* back = button("Back_BTN.png");
    EXPECT_TRUE(back->isTouchEnabled());
    EXPECT_FALSE(headless::popupShown(scene()));
    // The key comes before the popup is there and must not leave the scene; the check for no scene
    // change further down covers it.
    rt.key(eng::kKeyBack);  // asleep for good
    rt.advance(t + 5.01 - rt.now());
    EXPECT_TRUE(headless::popupShown(scene()));
    EXPECT_FALSE(back->isTouchEnabled());
    EXPECT_EQ(counterText(), "30/30");
    EXPECT_FALSE(open());
    EXPECT_EQ(sceneChanges().size(), 0u);

    // Gives the popup a second to settle before its replay button is looked up and tapped.
    rt.advance(1.0);
    rt.tap(headless::centreOf(button("Replay_BTN.png")));
    auto c = sceneChanges();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c.back().from, "Level_2_9");
    EXPECT_EQ(c.back().to, "Level_2_9");
    EXPECT_FLOAT_EQ(c.back().fade, 0.5f);
    EXPECT_EQ(played("Tap_1.mp3").size(), 1u);
}

TEST_F(MoreOrLessTest, TheSoundButtonRepeatsTheQuestionOnlyWhileAnswering) {
    start();
    eng::Button* sound = button("Sound_On_BTN.png");
    rt.advance(0.5);
    rt.tap(sound->getPosition());
    EXPECT_TRUE(played("L29_S").empty()) << "before the input opens";

    rt.advance(1.01 - rt.now());  // the question is spoken and the button rests
    ASSERT_EQ(played("L29_S").size(), 1u);
    // Half-faded and deaf to touch together make the resting state, which lasts 1.5 s from each
    // time the question is spoken.
    EXPECT_EQ(sound->getOpacity(), 150);
    EXPECT_FALSE(sound->isTouchEnabled());
    rt.advance(0.18);
    EXPECT_LT(sound->getScaleX(), 0.85f * kBsx) << "it bounces";
    rt.tap(sound->getPosition());
    EXPECT_EQ(played("L29_S").size(), 1u) << "resting";
    rt.advance(2.49 - rt.now());
    EXPECT_FALSE(sound->isTouchEnabled());
    rt.advance(0.02);  // 1.5 s after the voice
    EXPECT_TRUE(sound->isTouchEnabled());
    EXPECT_EQ(sound->getOpacity(), 255);

    // The id of the first voice has to be read before the tap, which puts the id of the repeated
    // one in its place.
    uint32_t first = VocalSound;
    rt.clearRecords();
    rt.tap(sound->getPosition());
    auto v = played("L29_S");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].file, question() == kMore ? "L29_S2.mp3" : "L29_S1.mp3");
    ASSERT_EQ(stopped().size(), 1u);
    EXPECT_EQ(stopped()[0].id, first) << "the last voice is stopped";
    EXPECT_EQ(VocalSound, v[0].id);
    EXPECT_FALSE(sound->isTouchEnabled());

    // Outlasts the 1.5 s rest on purpose: the tap on the button below must be refused because an
    // answer has been given, not because the button is still resting.
    rt.advance(1.6);
    tapFrame(true);
    rt.advance(0.5);
    rt.tap(sound->getPosition());
    EXPECT_EQ(played("L29_S").size(), 1u) << "after a tap";
}

TEST_F(MoreOrLessTest, LeavingByTheBackButtonCutsTheVoiceAndByTheKeyDoesNot) {
    struct Case {
        const char* name;
        bool button;
    };
    for (Case c : {Case{"back button", true}, Case{"back key", false}}) {
        SCOPED_TRACE(c.name);
        rt.clearRecords();
        start();
        waitOpen();
        rt.advance(0.1);
        // Needed to show that the button stops this very voice; the assertion after it makes sure
        // there is a voice left to cut.
        uint32_t voice = VocalSound;
        ASSERT_TRUE(rt.audio().isEffectPlaying(voice));
        rt.clearRecords();
        if (c.button)
            rt.tap(button("Back_BTN.png")->getPosition());
        else
            rt.key(eng::kKeyBack);
        // A fatal failure inside the helper returns from the helper alone, so this wrapper is what
        // ends the test in that case.
        ASSERT_NO_FATAL_FAILURE(play::expectLeftToMenuWithAd(rt, 1u));
        EXPECT_EQ(played().size(), c.button ? 1u : 0u);
        EXPECT_EQ(played("Tap_1.mp3").size(), c.button ? 1u : 0u);
        auto stops = stopped();
        EXPECT_EQ(stops.size(), c.button ? 1u : 0u);
        // The count above is checked without stopping the test, so the list may be empty here and
        // must not be indexed blindly.
        if (c.button && !stops.empty()) {
            EXPECT_EQ(stops[0].id, voice);
        }
        // Lets the change to the menu run before the next case opens the scene again.
        rt.advance(1.0);
    }
}

TEST_F(MoreOrLessTest, TheBackKeySleepsWhileAQuestionGrowsInAndIsJudged) {
    start();
    rt.advance(0.5);
    rt.key(eng::kKeyBack);
    double t = tapFrame(true);
    // The moments fall into four phases after the tap: the label growing, the pause before the
    // shrinking, the shrinking, and the next question growing in.
    for (double at : {0.5, 2.0, 3.5, 4.5}) {
        rt.advance(t + at - rt.now());
        rt.key(eng::kKeyBack);
    }
    EXPECT_EQ(sceneChanges().size(), 1u) << "only the start of the scene";
    // Once the next question is open the same key leaves, which shows that the earlier presses
    // were ignored and not stored.
    rt.advance(t + 5.01 - rt.now());
    rt.key(eng::kKeyBack);
    EXPECT_EQ(sceneChanges().size(), 2u);
}

TEST_F(MoreOrLessTest, SoundOffRunsTheSameCycleSilently) {
    MUSIC = 0;
    // A marker that nothing plays under: it must still be there at the end, since without sound no
    // new voice id is written and none is stopped.
    VocalSound = 4242;
    start();
    double t = tapFrame(false);
    rt.advance(t + 5.01 - rt.now());
    EXPECT_TRUE(open());
    EXPECT_EQ(counterText(), "1/30");
    t = tapFrame(true);
    rt.advance(t + 5.01 - rt.now());
    EXPECT_TRUE(open());
    EXPECT_EQ(counterText(), "2/30");
    eng::Button* sound = button("Sound_On_BTN.png");
    // The rest is timed from the moment the voice would have been spoken, so it runs even though
    // nothing is heard.
    EXPECT_FALSE(sound->isTouchEnabled()) << "resting after the silent question voice";
    rt.advance(1.5);
    EXPECT_TRUE(sound->isTouchEnabled());
    rt.tap(sound->getPosition());
    EXPECT_EQ(sound->getOpacity(), 150) << "the button still rests";
    for (const Record& r : rt.records()) EXPECT_NE(r.kind, "effect") << r.op << " " << r.file;
    EXPECT_EQ(VocalSound, 4242u);
}

}  // namespace
