// Addition and subtraction, played on the headless runtime in both variants:
// the sums and the results offered over many questions, the sum row growing
// in, the question read aloud part by part, candidates that say their number
// when touched, right and wrong drops, praise, the twentieth question and
// silence with sound off.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "activities/category2/Level_2_4.h"
#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "engine/assets.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"
#include "tests/support/play.h"

using eng::Vec2;
using headless::Record;

namespace {

using play::inArrival;

// Checks the sums scene on two levels: many freshly built scenes, and the operand choice called
// directly, are tested for valid numbers, while the other tests play a question with touches and
// clock steps. readQuestion() rebuilds a question from the node tree, relying on the order in
// which its nodes were made. The fixture keeps the result in q, which has to be read again for
// each new question; waitOpen() and answer() do so. Every test runs once for addition and once for
// subtraction, chosen by STORE_L2 before the scene is created. A box's number is read from its
// label, and a box without one gives -1.
int numberOn(eng::Node* box) {
    eng::Label* l = labelOf(box);
    return l ? std::stoi(l->getString()) : -1;
}

// One question as the child sees it.
struct Question {
    // Borrowed pointers into the scene's tree. They stay null when no complete question was found,
    // so test boxA before using the rest.
    eng::Sprite *boxA = nullptr, *boxB = nullptr, *answer = nullptr, *targetDot = nullptr;
    eng::Label *op = nullptr, *equals = nullptr;
    std::vector<eng::Sprite*> candidates, dots;
    int a() const { return numberOn(boxA); }
    int b() const { return numberOn(boxB); }
    // Comes from the tag because the answer box shows no number.
    int c() const { return answer->getTag(); }
    // In the order the boxes were made, left to right on screen, and not sorted.
    std::vector<int> offered() const {
        std::vector<int> v;
        for (eng::Sprite* s : candidates) v.push_back(numberOn(s));
        return v;
    }
    // Matches the number shown against the answer's tag; null if no candidate shows the result.
    eng::Sprite* rightBox() const {
        for (eng::Sprite* s : candidates)
            if (numberOn(s) == c()) return s;
        return nullptr;
    }
    eng::Sprite* wrongBox() const {
        for (eng::Sprite* s : candidates)
            if (numberOn(s) != c()) return s;
        return nullptr;
    }
};

// The newest question under `root`: the boxes, labels and dots made last.
Question readQuestion(eng::Node* root) {
    Question q;
    // The trailing underscore matters: it takes in operand and candidate boxes but leaves out
    // "L24_Box.png", the answer box collected next.
    auto boxes = inArrival(root, [](eng::Node* n) { return headless::imageStartsWith(n, "L24_Box_"); });
    auto answers = inArrival(root, [](eng::Node* n) { return headless::imageStartsWith(n, "L24_Box.png"); });
    auto dots = inArrival(root, [](eng::Node* n) { return headless::imageStartsWith(n, "dott_sprite"); });
    auto ops = inArrival(root, [](eng::Node* n) {
        auto* l = as<eng::Label>(n);
        return l && (l->getString() == "+" || l->getString() == "-");
    });
    auto eqs = inArrival(root, [](eng::Node* n) { return as<eng::Label>(n) && as<eng::Label>(n)->getString() == "="; });
    // An incomplete question gives back the untouched q with null pointers, so the indexing from
    // the end below can't run below zero.
    if (boxes.size() < 5 || answers.empty() || dots.size() < 4 || ops.empty() || eqs.empty()) return q;
    // Each question adds five boxes: two operands, then three candidates. With two questions in
    // the tree n is 10, so the newest has its operands at 5 and 6 and its candidates at 7 to 9.
    size_t n = boxes.size();
    q.boxA = as<eng::Sprite>(boxes[n - 5]);
    q.boxB = as<eng::Sprite>(boxes[n - 4]);
    for (size_t i = n - 3; i < n; ++i) q.candidates.push_back(as<eng::Sprite>(boxes[i]));
    q.answer = as<eng::Sprite>(answers.back());
    // Four markers per question, the target's first. With eight in the tree, 4 is the target and 5
    // to 7 belong to the candidates.
    size_t d = dots.size();
    q.targetDot = as<eng::Sprite>(dots[d - 4]);
    for (size_t i = d - 3; i < d; ++i) q.dots.push_back(as<eng::Sprite>(dots[i]));
    q.op = as<eng::Label>(ops.back());
    q.equals = as<eng::Label>(eqs.back());
    return q;
}

// store is the value for STORE_L2 and also the number in the background's file name; op is the
// sign shown and opVoice the file that speaks it.
struct Variant {
    int store;
    const char* op;
    const char* opVoice;
};
// GoogleTest finds this by its name and uses it to print the parameter in failure messages.
void PrintTo(const Variant& v, std::ostream* os) { *os << (v.store == 4 ? "addition" : "subtraction"); }
const Variant kAddition{4, "+", "Plus_S.mp3"};
const Variant kSubtraction{5, "-", "Minus_S.mp3"};

class SumsTest : public ParamPlayTest<Variant> {
protected:
    SumsTest() : BasicPlayTest(5) {}
    Question q;

    const Variant& v() const { return GetParam(); }
    bool adding() const { return v().store == 4; }

    void start() {
        // Set ahead of startScene(), because the scene takes its operator from it.
        STORE_L2 = v().store;
        startScene("Level_2_4");
        q = readQuestion(scene());
        ASSERT_NE(q.boxA, nullptr);
    }
    // Hides the base version in order to refresh q, which would otherwise still point to the
    // answered question.
    void waitOpen() {
        BasicPlayTest::waitOpen();
        q = readQuestion(scene());
    }
    // Drags a box to a point in ten moves; the time the finger lifts.
    double dropAt(eng::Sprite* box, Vec2 to) {
        rt.drag(headless::centreOf(box), to, 10);
        return rt.now();
    }
    // Afterwards q still describes the question just answered, and some tests use that to watch
    // its boxes.
    double answer() {
        waitOpen();
        return dropAt(q.rightBox(), q.answer->getPosition());
    }
    std::vector<Record> stops() { return effects("stop"); }
    eng::Node* rightLabel() { return headless::firstByText(scene(), "Right"); }
    // Exact comparison is meant: a finished growth has to land on the final scale itself.
    static bool full(const eng::Node* n) { return n->getScaleX() == kBsx && n->getScaleY() == kSy; }
};

// GoogleTest adds this to each test's name, so it has to be unique and free of spaces and
// punctuation.
std::string variantName(const ::testing::TestParamInfo<Variant>& i) {
    return i.param.store == 4 ? "Addition" : "Subtraction";
}

INSTANTIATE_TEST_SUITE_P(Variants, SumsTest, ::testing::Values(kAddition, kSubtraction), variantName);

// The three results offered, in increasing order, for each of the patterns.
std::vector<std::vector<int>> patternsFor(int c) {
    // For c = 10 these are 8 9 10, 9 10 11, 10 11 12, 8 10 12, 9 10 12 and 8 10 11. The table fits
    // results from 3 to 26, where c - 2 is at least 1 and c + 2 at most 28.
    return {{c - 2, c - 1, c}, {c - 1, c, c + 1}, {c, c + 1, c + 2},
            {c - 2, c, c + 2}, {c - 1, c, c + 2}, {c - 2, c, c + 1}};
}

TEST_P(SumsTest, EveryQuestionIsARightSumWithExactlyOneRightResultOffered) {
    start();
    std::map<int, int> resultsSeen;
    std::map<int, int> patternsSeen;
    const int kScenes = 700;
    for (int seed = 1; seed <= kScenes; ++seed) {
        // A seed derived from the loop counter gives each scene its own numbers and makes a
        // failure repeatable.
        eng::randomSource().reseed(uint64_t(seed) * 7919u);
        // The scene is never shown; its question can be read at once because it is built during
        // creation.
        eng::Scene* s = game::createSceneByName("Level_2_4");
        ASSERT_NE(s, nullptr);
        Question x = readQuestion(s);
        ASSERT_NE(x.boxA, nullptr);
        int a = x.a(), b = x.b(), c = x.c();
        SCOPED_TRACE(std::to_string(a) + v().op + std::to_string(b) + " = " + std::to_string(c));
        ASSERT_GE(c, 2);
        ASSERT_LE(c, 30);
        EXPECT_EQ(x.op->getString(), v().op);
        if (adding()) {
            EXPECT_EQ(a + b, c);
            EXPECT_GE(a, 1);
            EXPECT_GE(b, 1);
        } else {
            EXPECT_EQ(a - b, c);
            EXPECT_GE(b, 0);
            // Integer division: for c = 7 the second operand is at most 3, so the first is at most
            // 10.
            EXPECT_LE(b, c / 2);
        }
        std::vector<int> offered = x.offered();
        EXPECT_EQ(std::count(offered.begin(), offered.end(), c), 1);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(x.candidates[i]->getTag(), offered[i]) << "a box's tag is its number";
            EXPECT_GE(offered[i], 1);
            EXPECT_LE(offered[i], 30);
        }
        EXPECT_TRUE(x.answer->getChildren().empty()) << "the answer box shows no number";
        // Sorted in a copy, since the boxes are shuffled and the patterns are listed in increasing
        // order.
        std::vector<int> sorted = offered;
        std::sort(sorted.begin(), sorted.end());
        if (c == 2) {
            // With a result of 2, any pattern containing c - 2 would offer 0, so one fixed set is
            // expected.
            EXPECT_EQ(sorted, (std::vector<int>{2, 3, 4}));
            if (adding()) {
                // 1 + 1 is the only sum of 2 with both operands at least 1.
                EXPECT_TRUE(a == 1 && b == 1);
            }
        } else if (c >= 27) {
            // Near the top the results run downwards, so that none passes 30: for 30 they are 28,
            // 29 and 30.
            EXPECT_EQ(sorted, (std::vector<int>{c - 2, c - 1, c}));
        } else {
            auto ps = patternsFor(c);
            auto it = std::find(ps.begin(), ps.end(), sorted);
            // Fatal, because the next line uses the iterator's distance as the pattern's index.
            ASSERT_NE(it, ps.end());
            ++patternsSeen[int(it - ps.begin())];
        }
        ++resultsSeen[c];
        // Letting one frame pass every fifty scenes keeps them from piling up through the whole
        // loop.
        if (seed % 50 == 0) rt.frames(1);  // the scenes never shown are freed
    }
    // Every result from 2 to 30 comes up, and the six patterns of 3 to 26 with
    // about equal shares.
    EXPECT_EQ(resultsSeen.size(), 29u);
    ASSERT_EQ(patternsSeen.size(), 6u);
    // Counts only questions that used one of the six patterns. If there were 579, an even share
    // would be 96, and each pattern would need more than 48 and fewer than 192.
    int patterned = 0;
    for (auto& [p, n] : patternsSeen) patterned += n;
    for (auto& [p, n] : patternsSeen) {
        EXPECT_GT(n, patterned / 6 / 2) << "pattern " << p;
        EXPECT_LT(n, patterned / 6 * 2) << "pattern " << p;
    }
    // The order on screen is shuffled: the right result is not always in the same box.
}

TEST_P(SumsTest, OperandsStayInRangeAndEveryNumberTheyNeedHasAVoice) {
    start();
    auto* layer = as<Level_2_4>(headless::sceneLayer(scene()));
    ASSERT_NE(layer, nullptr);
    std::set<int> spoken;
    std::set<int> secondAt30;
    for (int c = 2; c <= 30; ++c) {
        for (int k = 0; k < 200; ++k) {
            // Called directly with a chosen result, so each one gets 200 draws without building a
            // scene for every draw.
            layer->Value_Set(c);
            int a = layer->operandA, b = layer->operandB;
            if (adding()) {
                ASSERT_TRUE(a >= 1 && a <= c - 1 && a + b == c) << a << " + " << b << " = " << c;
            } else {
                ASSERT_TRUE(b >= 0 && b <= c / 2 && a == c + b) << a << " - " << b << " = " << c;
                // 30 is the largest result and so has the widest choice of second operand, 0 to
                // 15.
                if (c == 30) secondAt30.insert(b);
            }
            spoken.insert(a);
            spoken.insert(b);
        }
    }
    if (adding()) {
        EXPECT_EQ(*spoken.begin(), 1);
        // 29 is the largest operand of a sum up to 30, as the other one is at least 1.
        EXPECT_EQ(*spoken.rbegin(), 29);
    } else {
        // c - 0 and 45 - 15 both come up.
        EXPECT_EQ(*secondAt30.begin(), 0);
        EXPECT_EQ(*secondAt30.rbegin(), 15);
        // The largest first operand is 30 + 15, so the number voices have to reach beyond the
        // largest result.
        EXPECT_EQ(*spoken.rbegin(), 45);
    }
    // Operands share the L21_S number voices; a number without a file would leave a gap in the
    // spoken question.
    for (int n : spoken) EXPECT_TRUE(eng::assets::exists(eng::strFormat("L21_S%d.mp3", n))) << n;
    for (const char* f : {"Plus_S.mp3", "Minus_S.mp3", "Equal_S.mp3"}) EXPECT_TRUE(eng::assets::exists(f)) << f;
}

TEST_P(SumsTest, TheSumRowGrowsInFirstThenTheCandidatesAndInputOpensAtOneSecond) {
    start();
    EXPECT_EQ(counterText(), "1/20");
    EXPECT_NE(headless::firstByImage(scene(), eng::strFormat("L2_BG_%d.png", v().store)), nullptr);
    EXPECT_EQ(q.op->getString(), v().op);
    struct Spot {
        eng::Node* node;
        Vec2 at;
    };
    // Five nodes on one line, 125 apart, in the order in which the sum is read.
    std::vector<Spot> row{{q.boxA, ref(262, 450)},
                          {q.op, ref(387, 450)},
                          {q.boxB, ref(512, 450)},
                          {q.equals, ref(637, 450)},
                          {q.answer, ref(762, 450)}};
    std::vector<Spot> below{
        {q.candidates[0], ref(312, 150)}, {q.candidates[1], ref(512, 150)}, {q.candidates[2], ref(712, 150)}};
    for (auto& s : row) EXPECT_EQ(s.node->getPosition(), s.at);
    for (auto& s : below) EXPECT_EQ(s.node->getPosition(), s.at);
    for (auto& s : row) EXPECT_EQ(s.node->getScaleX(), 0.f);
    // The target marker lies under the answer box, and drops are measured against it.
    EXPECT_EQ(q.targetDot->getPosition(), ref(762, 450));
    EXPECT_EQ(q.targetDot->getLocalZOrder(), -1);
    for (eng::Sprite* d : q.dots) EXPECT_GT(d->getPositionX(), 1e6f) << "drag markers wait off screen";
    EXPECT_EQ(rightLabel()->getScaleX(), 0.f);
    EXPECT_EQ(rightLabel()->getPosition(), ref(762, 330));
    // A number sits at the centre of its box.
    for (eng::Node* box : {static_cast<eng::Node*>(q.boxA), static_cast<eng::Node*>(q.candidates[0])}) {
        // The label's position is in its box's coordinates, so it is compared with half the box's
        // size.
        eng::Node* label = box->getChildren().front();
        EXPECT_EQ(label->getPosition(), (Vec2{box->getContentSize().width / 2, box->getContentSize().height / 2}));
    }

    rt.advance(0.5);
    for (auto& s : row) EXPECT_EQ(s.node->getScaleX(), 0.f);
    // At 0.95 s the row is partly grown while the candidates haven't begun and input is still
    // closed.
    rt.advance(0.45);
    EXPECT_FALSE(open());
    for (auto& s : row) EXPECT_GT(s.node->getScaleX(), 0.f);
    for (auto& s : below) EXPECT_EQ(s.node->getScaleX(), 0.f);
    // At 1 s three things meet: the row is complete, input opens and the candidates start to grow.
    rt.advance(0.05);
    EXPECT_TRUE(open());
    for (auto& s : row) EXPECT_TRUE(full(s.node));
    rt.advance(0.5);
    for (auto& s : below) EXPECT_TRUE(full(s.node));
}

TEST_P(SumsTest, TheQuestionIsReadAloudPartByPartWhileTheSoundButtonRests) {
    start();
    eng::Button* sb = button("Sound_On_BTN.png");
    ASSERT_NE(sb, nullptr);
    rt.advance(0.5);
    rt.tap(headless::centreOf(sb));  // still being built: nothing
    EXPECT_TRUE(played("L21_S").empty());
    rt.advance(0.5);

    std::vector<std::string> parts{eng::strFormat("L21_S%d.mp3", q.a()), v().opVoice,
                                   eng::strFormat("L21_S%d.mp3", q.b()), "Equal_S.mp3"};
    // Scene times for the first reading, which starts at 1 s. checkChain() subtracts that second,
    // so the parts are due 0, 1, 1.5 and 2.5 s after any start t0.
    std::vector<double> times{1.0, 2.0, 2.5, 3.5};
    // Filters by file name and keeps the order of playing. If both operands are equal their file
    // is in the list twice, and both playings are still counted.
    auto heard = [&] {
        std::vector<Record> r;
        for (const Record& x : played())
            if (std::find(parts.begin(), parts.end(), x.file) != parts.end()) r.push_back(x);
        return r;
    };
    auto checkChain = [&](double t0) {
        auto h = heard();
        ASSERT_EQ(h.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(h[i].file, parts[i]);
            EXPECT_NEAR(h[i].t, t0 + times[i] - 1.0, 1e-6) << parts[i];
        }
        // Each part cuts off the one before it; the first cuts nothing.
        std::vector<Record> st = stops();
        for (size_t i = 1; i < 4; ++i) {
            // Matched by sound id rather than by file, so that equal operands can't be mistaken
            // for each other.
            auto it = std::find_if(st.begin(), st.end(), [&](const Record& r) { return r.id == h[i - 1].id; });
            ASSERT_NE(it, st.end()) << parts[i - 1] << " is not stopped";
            EXPECT_NEAR(it->t, h[i].t, 1e-6);
        }
        // The global holds the id of the part spoken last, here "equals".
        EXPECT_EQ(Idea_Sound, h[3].id);
    };

    // The reading starts by itself when input opens, and dims the button as a click would.
    EXPECT_EQ(sb->getOpacity(), 150);
    EXPECT_FALSE(sb->isTouchEnabled());
    rt.advance(1.0);
    rt.tap(headless::centreOf(sb));  // resting: the click does nothing
    rt.advance(2.45);                // 4.45 s
    EXPECT_EQ(sb->getOpacity(), 150);
    checkChain(1.0);
    // Four parts make three cuts, so a fourth stop would mean some other sound was silenced.
    EXPECT_TRUE(stops().size() == 3u) << "nothing but the spoken question was stopped";
    rt.advance(0.05);  // 4.5 s: 1 s after "equals" began
    EXPECT_EQ(sb->getOpacity(), 255);
    EXPECT_TRUE(sb->isTouchEnabled());

    // Clicked while the question waits: the whole question again, no tap sound.
    rt.clearRecords();
    rt.tap(headless::centreOf(sb));
    double t = rt.now();
    EXPECT_EQ(sb->getOpacity(), 150);
    // Longer than the 2.5 s at which the last part begins.
    rt.advance(3.6);
    checkChain(t);
    EXPECT_TRUE(played("Tap_").empty());
}

TEST_P(SumsTest, TouchingACandidateSaysItsNumberAndCutsOnlyTheLastNumberVoice) {
    start();
    waitOpen();
    // The second part is due a full second after the first, so Idea_Sound still names the first
    // number during the touches below.
    rt.advance(0.2);  // the first number of the question is being spoken
    uint32_t question = Idea_Sound;
    ASSERT_NE(question, 0u);
    std::vector<int> offered = q.offered();

    rt.tap(headless::centreOf(q.candidates[0]));
    auto n0 = played(eng::strFormat("L21_S%d.mp3", offered[0]));
    ASSERT_FALSE(n0.empty());
    // Candidate voices are tracked in VocalSound and the spoken question in Idea_Sound. back() is
    // used because the question may have played the same number's file earlier.
    EXPECT_EQ(VocalSound, n0.back().id);
    // Lifted without moving: a wrong drop, the box stays home.
    EXPECT_EQ(played("Swipe_S.mp3").size(), 1u);
    EXPECT_EQ(q.candidates[0]->getPosition(), ref(312, 150));
    EXPECT_TRUE(open());

    rt.tap(headless::centreOf(q.candidates[1]));
    EXPECT_EQ(VocalSound, played(eng::strFormat("L21_S%d.mp3", offered[1])).back().id);
    std::vector<uint32_t> stopped;
    for (const Record& r : stops()) stopped.push_back(r.id);
    // The second touch stops the first candidate's voice by its id, and the question's id must not
    // be among those stopped.
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), n0.back().id), stopped.end());
    EXPECT_EQ(std::find(stopped.begin(), stopped.end(), question), stopped.end()) << "the spoken question goes on";

    // A touch beside every box says nothing.
    size_t voices = played("L21_S").size();
    rt.tap(ref(912, 150));
    EXPECT_EQ(played("L21_S").size(), voices);
}

TEST_P(SumsTest, ASecondFingerLeavesTheBoxBeingDraggedAlone) {
    start();
    waitOpen();
    eng::Sprite* right = q.rightBox();
    eng::Sprite* wrong = q.wrongBox();
    Vec2 wrongHome = wrong->getPosition();
    Vec2 midway{568, 250};
    rt.touchDown(headless::centreOf(right), 0);
    rt.touchMove(midway, 0);
    // Counted after the first finger's touch has spoken its number, so any increase would come
    // from the second finger.
    size_t voices = played("L21_S").size();
    rt.touchDown(headless::centreOf(wrong), 1);
    rt.touchMove(q.answer->getPosition(), 1);
    // The second finger even lifts on the answer box, where a picked-up wrong box would have
    // caused a swipe.
    rt.touchUp(q.answer->getPosition(), 1);
    EXPECT_EQ(played("L21_S").size(), voices) << "the second finger picks nothing up";
    EXPECT_EQ(wrong->getPosition(), wrongHome);
    EXPECT_EQ(right->getPosition(), midway) << "the first box still follows the first finger";
    EXPECT_TRUE(played("Swipe_S.mp3").empty());
    // The first finger completes its drag, showing that the second one's lift did not end it.
    rt.touchMove(q.answer->getPosition(), 0);
    rt.touchUp(q.answer->getPosition(), 0);
    EXPECT_EQ(right->getPosition(), q.answer->getPosition());
    EXPECT_EQ(played("Sparkle_S_3.mp3").size(), 1u);
}

TEST_P(SumsTest, WrongDropsGoHomeAndTheRightOneIsPraisedThenTheNextQuestionComes) {
    start();
    waitOpen();
    Vec2 target = q.answer->getPosition();
    eng::Sprite* wrong = q.wrongBox();
    Vec2 wrongHome = wrong->getPosition();
    // Dropped exactly on the answer box, so only its number can make this drop wrong.
    dropAt(wrong, target);
    EXPECT_EQ(wrong->getPosition(), wrongHome);
    EXPECT_EQ(played("Swipe_S.mp3").size(), 1u);
    EXPECT_TRUE(open());

    // The right box dropped beside the answer box: the markers do not touch.
    eng::Sprite* right = q.rightBox();
    Vec2 rightHome = right->getPosition();
    float dotHeight = q.targetDot->getBoundingBox().size.height;
    // One marker height plus 2 below the target leaves a gap of 2 between the markers.
    dropAt(right, target + Vec2{0, -(dotHeight + 2)});
    EXPECT_EQ(right->getPosition(), rightHome);
    EXPECT_EQ(played("Swipe_S.mp3").size(), 2u);
    EXPECT_TRUE(open());
    EXPECT_TRUE(played("Sparkle_S_3.mp3").empty());

    // Near enough: the markers overlap.
    double t = dropAt(right, target + Vec2{0, -dotHeight / 2});
    EXPECT_EQ(right->getPosition(), target);
    EXPECT_EQ(played("Swipe_S.mp3").size(), 2u);
    for (eng::Sprite* d : q.dots) EXPECT_GT(d->getPositionX(), 1e6f);
    auto sparkle = played("Sparkle_S_3.mp3");
    ASSERT_EQ(sparkle.size(), 1u);
    EXPECT_NEAR(sparkle[0].t, t, 1e-6);
    eng::Node* burst = headless::firstByImage(scene(), "Posi_Part.plist");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPosition(), q.targetDot->getPosition());
    EXPECT_FALSE(open());
    size_t changes = sceneChanges().size();
    // Tried right after the drop, when input has just closed.
    rt.key(eng::kKeyBack);  // praising: the back key sleeps
    EXPECT_EQ(sceneChanges().size(), changes);

    rt.advance(1.0);
    // The word grows to the plain scale kSx by kSy, not to the boxes' kBsx.
    EXPECT_EQ(rightLabel()->getScaleX(), kSx);
    EXPECT_EQ(rightLabel()->getScaleY(), kSy);
    auto praise = played("Vocal_S_");
    ASSERT_EQ(praise.size(), 1u);
    EXPECT_NEAR(praise[0].t, t + 1, 1e-6);
    EXPECT_NE(headless::firstByImage(scene(), "Comp_Clean.plist"), nullptr);

    rt.advance(2.0);  // t + 3: everything of the question shrinks away
    EXPECT_EQ(counterText(), "2/20");
    EXPECT_EQ(played("Vocal_S_").size(), 1u) << "one praise voice per question";
    // At t + 3.5 the nodes are on their way down, so the check asks only for less than full size.
    rt.advance(0.5);
    for (eng::Node* n : {static_cast<eng::Node*>(q.boxA), static_cast<eng::Node*>(q.answer), rightLabel(),
                         static_cast<eng::Node*>(right)})
        EXPECT_LT(n->getScaleX(), kBsx);
    rt.advance(0.5);  // t + 4: the next question
    // Read into its own variable so that q keeps the old question, whose boxes are checked for
    // zero scale below.
    Question next = readQuestion(scene());
    EXPECT_NE(next.answer, q.answer);
    EXPECT_EQ(q.boxA->getScaleX(), 0.f);
    EXPECT_EQ(rightLabel()->getScaleX(), 0.f);
    rt.advance(1.0);
    EXPECT_TRUE(open());
    // The last playing is taken because the same number may have been spoken in the question
    // before.
    EXPECT_NEAR(played(eng::strFormat("L21_S%d.mp3", next.a())).back().t, t + 5, 1e-6);
}

TEST_P(SumsTest, TheTwentiethRightDropBringsThePopupAndTheCounterStaysAtTwenty) {
    start();
    double t = 0;
    for (int i = 1; i <= 20; ++i) {
        t = answer();
        if (i < 20) {
            // The counter doesn't move at the drop itself, so it still shows the question just
            // answered.
            EXPECT_EQ(counterText(), eng::strFormat("%d/20", i));
        }
    }
    ASSERT_NO_FATAL_FAILURE(expectWelldoneThreeSecondsAfter(t));
    EXPECT_TRUE(full(q.boxA)) << "the last sum stays on screen";
    rt.advance(1.95);
    EXPECT_FALSE(headless::popupShown(scene()));
    rt.advance(0.05);
    EXPECT_TRUE(headless::popupShown(scene()));
    EXPECT_EQ(counterText(), "20/20");
    rt.advance(1.0);
    // The back key and the sound button are both tried under the popup; neither may change the
    // scene.
    size_t changes = sceneChanges().size();
    rt.key(eng::kKeyBack);
    rt.tap(headless::centreOf(button("Sound_On_BTN.png")));
    rt.advance(1.0);
    EXPECT_EQ(sceneChanges().size(), changes);

    // Replay plays the same variant again from the first question.
    rt.tap(headless::centreOf(button("Replay_BTN.png")));
    ASSERT_EQ(sceneChanges().size(), changes + 1);
    EXPECT_EQ(sceneChanges().back().to, "Level_2_4");
    rt.advance(1.0);
    EXPECT_EQ(counterText(), "1/20");
    // The sign proves that the chosen variant outlives the replay.
    EXPECT_EQ(readQuestion(scene()).op->getString(), v().op);
}

TEST_P(SumsTest, WithSoundOffTheCycleRunsSilentlyWithTheSameTiming) {
    MUSIC = 0;
    // Marker ids that the silent run must leave as they are; a changed value at the end would show
    // that a sound was started or cleared.
    VocalSound = 77;
    Idea_Sound = 78;
    start();
    eng::Button* sb = button("Sound_On_BTN.png");
    rt.advance(1.0);
    EXPECT_EQ(sb->getOpacity(), 150);
    // Touching a candidate would speak its number and then swipe if sound were on; the question
    // stays open.
    rt.tap(headless::centreOf(q.candidates[0]));
    // 4.45 s after the start, just before the button wakes at 4.5 s, the same moment as with
    // sound.
    rt.advance(3.45);
    EXPECT_EQ(sb->getOpacity(), 150);
    rt.advance(0.05);
    EXPECT_EQ(sb->getOpacity(), 255);
    double t = answer();
    rt.advance(3.0);
    EXPECT_EQ(counterText(), "2/20");
    rt.advance(1.0);
    EXPECT_FALSE(open());
    rt.advance(1.0);
    EXPECT_TRUE(open());
    // The three waits add up to 5 s, so input opens as long after the drop as it does with sound
    // on.
    EXPECT_NEAR(rt.now(), t + 5, 1e-6);
    EXPECT_TRUE(played().empty());
    EXPECT_TRUE(stops().empty());
    EXPECT_EQ(VocalSound, 77u);
    EXPECT_EQ(Idea_Sound, 78u);
}

}  // namespace
