// Letter tracing, played with a finger in the headless runtime: where the
// letter and its controls sit, the hint, tracing point by point (what counts
// and what does not), the eraser stamps, the pencil sound and the praise,
// the finished letter, the colour pencils, the buttons and the back key, and
// letter data that is broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "activities/category3/Level_3_1.h"
#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/random.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"
#include "tests/support/play.h"

using eng::Vec2;
using headless::Record;

namespace {

// Where the scene puts things that should be out of sight without removing them, such as the hand,
// the tracer and a Next button that has no use.
const Vec2 kFar{100000, 100000};
const eng::Color3B kTeal{28, 155, 145};
// Where the three buttons end up. Back stands there from the start; Replay and Next begin 150
// further right, at x = 1236 beyond the 1136 wide screen, and slide in when the letter is done.
const Vec2 kBack{1086, 490}, kReplay{1086, 390}, kNext{1086, 290};

// --- letter data written in the test --------------------------------------------
std::string str(const std::string& s) { return "<string>" + s + "</string>"; }
// The values must already be markup, made by str() or another dict(). Nothing is escaped, so keys
// and texts may not hold characters with a meaning in XML.
std::string dict(const std::vector<std::pair<std::string, std::string>>& kv) {
    std::string o = "<dict>";
    for (auto& [k, v] : kv) o += "<key>" + k + "</key>" + v;
    return o + "</dict>";
}
// Points are numbered from 1 without gaps, so the first of the list becomes p_1. The test for a
// gap therefore builds its dictionary by hand.
std::string stroke(const std::vector<std::string>& points) {
    std::vector<std::pair<std::string, std::string>> kv;
    for (size_t m = 0; m < points.size(); ++m) kv.push_back({eng::strFormat("p_%zu", m + 1), str(points[m])});
    return dict(kv);
}
struct StrokeText {
    std::string guide;
    std::vector<std::string> points;
};
// Each stroke appears twice under the same key: its guide position in Line and its points in
// Line_Point. The reader needs both halves to match.
std::string letter(const std::vector<StrokeText>& strokes) {
    std::vector<std::pair<std::string, std::string>> line, points;
    for (size_t k = 0; k < strokes.size(); ++k) {
        std::string key = eng::strFormat("Line_%zu", k + 1);
        line.push_back({key, str(strokes[k].guide)});
        points.push_back({key, stroke(strokes[k].points)});
    }
    return dict({{"Line", dict(line)}, {"Line_Point", dict(points)}});
}
// The position in the list decides the letter's number: the first becomes Current_Latter_1, which
// is opened with start(1).
std::string letterFile(const std::vector<std::string>& letters) {
    std::vector<std::pair<std::string, std::string>> kv;
    for (size_t n = 0; n < letters.size(); ++n) kv.push_back({eng::strFormat("Current_Latter_%zu", n + 1), letters[n]});
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + dict({{"GameMode_1", dict(kv)}}) +
           "</plist>";
}
// A straight one-stroke letter: two points 40 apart, the same point twice,
// then 26.5 further on.
const std::vector<StrokeText> kStraight = {{"415,310", {"300,300", "340,300", "340,300", "366.5,300"}}};

class TracingTest : public PlayTest {
protected:
    TracingTest() : PlayTest(3) {}
    // The test's own copy of the letter on screen, filled by start(). P() and lastOf() read it, so
    // they mean nothing before start() has run.
    Level_3_1::Letter L;

    void TearDown() override {
        PlayTest::TearDown();
        game::resetSharedState();  // also drops any letter data a test made
    }

    // Has to come before start(), because the letter is read from GameDictionary while the scene
    // is being made.
    void useLetters(const std::string& xml) { GameDictionary = eng::plist::parseText(xml, "gamedata.plist"); }
    // Takes the letter's number counted from 1, as in the file names, while whichChar counts from
    // 0: start(3) sets 2 and opens letter C.
    void start(int n) {
        whichChar = n - 1;
        startScene("Level_3_1");
        readShownLetter();
    }
    // Reads with the scene's own reader, so the test touches the same points the scene expects.
    // When reading fails, the assertion leaves just this helper and L keeps what it held before.
    void readShownLetter() {
        std::string error;
        auto l = Level_3_1::readLetter(GameDictionary, whichChar + 1, error);
        ASSERT_TRUE(l) << error;
        L = *l;
    }
    // Stroke and point both count from 0, one less than in the letter data, and neither is checked
    // against the size.
    Vec2 P(size_t k, size_t m) const { return L.strokes[k][m]; }
    Vec2 lastOf(size_t k) const { return L.strokes[k].back(); }

    // The underscore after "object" matters: the marker's pictures start with "moving_object1_"
    // and must not be found here.
    eng::Node* tracer() {
        return headless::newest(scene(), [](eng::Node* n) { return headless::imageStartsWith(n, "moving_object_"); });
    }
    eng::Node* marker() {
        return headless::newest(scene(), [](eng::Node* n) { return headless::imageStartsWith(n, "moving_object1_"); });
    }
    eng::Node* hand() { return byImage("Indication_Hand.png"); }
    eng::Node* pencil(int i) { return byImage(eng::strFormat("colour_%d.png", i + 1)); }
    eng::RenderTexture* canvas() {
        for (eng::Node* n : headless::allNodes(scene()))
            if (auto* c = dynamic_cast<eng::RenderTexture*>(n)) return c;
        return nullptr;
    }
    // The pencil-coloured letter inside the letter picture.
    eng::Node* coloured() {
        // The covers of the strokes have the same file name prefix, so the parent decides: only
        // the pencil-coloured letter sits inside the letter picture.
        for (eng::Node* n : headless::allNodes(scene()))
            if (headless::imageStartsWith(n, "capital_alphabet_") && n->getParent() &&
                headless::imageStartsWith(n->getParent(), "capital_stock_"))
                return n;
        return nullptr;
    }
    // Sprites of the layer itself showing `file`, in the order they were made.
    std::vector<eng::Node*> layerSprites(const std::string& prefix) {
        std::vector<eng::Node*> v;
        // Looks at direct children only, which leaves out the coloured letter. Sorted by arrival,
        // entry k belongs to stroke k.
        for (eng::Node* n : headless::sceneLayer(scene())->getChildren())
            if (headless::imageStartsWith(n, prefix)) v.push_back(n);
        std::sort(v.begin(), v.end(),
                  [](eng::Node* a, eng::Node* b) { return a->orderOfArrival() < b->orderOfArrival(); });
        return v;
    }

    // Praise is picked at random from a list, so a sound counts as praise when its file is in that
    // list.
    std::vector<Record> praises() {
        std::vector<Record> v;
        for (const Record& r : played())
            if (std::find(appriciationVocal.begin(), appriciationVocal.end(), r.file) != appriciationVocal.end())
                v.push_back(r);
        return v;
    }
    bool stopped(uint32_t id) {
        for (const Record& r : effects("stop"))
            if (r.id == id) return true;
        return false;
    }
    int count(const std::string& kind, const std::string& op) {
        int n = 0;
        // Sound records carry the action in op and calls to the host carry it in name; comparing
        // both lets one helper count "stopAll" as well as "showInterstitial".
        for (const Record& r : rt.records())
            if (r.kind == kind && (r.op == op || r.name == op)) ++n;
        return n;
    }
    std::vector<std::string> logLines() {
        std::vector<std::string> v;
        for (const Record& r : rt.records())
            if (r.kind == "log" && r.tag == "Level_3_1") v.push_back(r.text);
        return v;
    }

    // Traces stroke k point by point, one frame between points.
    void trace(size_t k, bool lift = true) {
        // Goes down on the first point and then visits each following one in order, because the
        // scene accepts just the next point. Without the lift the finger stays down at the end,
        // for tests of what a finger still pressing may do.
        rt.touchDown(P(k, 0));
        for (size_t m = 1; m < L.strokes[k].size(); ++m) {
            rt.frames(1);
            rt.touchMove(P(k, m));
        }
        if (lift) rt.touchUp(lastOf(k));
        rt.frames(1);
    }
    void traceAll() {
        for (size_t k = 0; k < L.strokes.size(); ++k) trace(k);
    }
    static bool near(Vec2 a, Vec2 b, float tol = 0.01f) { return a.distance(b) <= tol; }
};

// Follows the pointer at once, so a node that may be missing needs its own null check first. It
// uses near() and so works inside this fixture only.
#define EXPECT_AT(node, where)                        \
    EXPECT_TRUE(near((node)->getPosition(), (where))) \
        << "at (" << (node)->getPositionX() << ", " << (node)->getPositionY() << ")"

// --- the scene as it opens ---------------------------------------------------------

TEST_F(TracingTest, TheLetterAndItsControlsSitInDesignSpace) {
    whichColor = 2;
    start(1);  // A: three strokes
    EXPECT_AT(byImage("BG_PlayArea.png"), Vec2(568, 320));
    eng::Node* base = byImage("capital_stock_1.png");
    EXPECT_AT(base, Vec2(415, 310));
    ASSERT_NE(coloured(), nullptr);
    EXPECT_EQ(coloured()->getColor(), pencilColors[2]);
    EXPECT_EQ(coloured()->getAnchorPoint(), Vec2(0, 0));
    eng::Node* texture = byImage("capital_texture_1.png");
    EXPECT_EQ(texture->getParent(), base);
    EXPECT_GT(texture->orderOfArrival(), coloured()->orderOfArrival());

    auto fills = layerSprites("capital_alphabet_");
    auto guides = layerSprites("capital_line_");
    ASSERT_EQ(fills.size(), 3u);
    ASSERT_EQ(guides.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(static_cast<eng::Sprite*>(fills[k])->getFileName(),
                  eng::strFormat("capital_alphabet_1_%zu.png", k + 1));
        EXPECT_EQ(fills[k]->getColor(), kTeal);
        EXPECT_AT(fills[k], Vec2(415, 310));
        EXPECT_AT(guides[k], L.guides[k]);
        EXPECT_FALSE(guides[k]->isVisible());
    }
    // The first stroke's fill and guide live in the canvas; the others cover the letter.
    EXPECT_FALSE(fills[0]->isVisible());
    EXPECT_TRUE(fills[1]->isVisible());
    EXPECT_TRUE(fills[2]->isVisible());
    EXPECT_EQ(canvas()->clearsSoFar(), 1);
    // One stamp for the first stroke's fill and one for its guide; both sprites are then hidden
    // because the canvas shows them.
    EXPECT_EQ(canvas()->stampsSoFar(), 2);
    EXPECT_AT(canvas(), Vec2(568, 320));
    EXPECT_EQ(canvas()->getContentSize(), eng::Size(1136, 640));

    auto points = layerSprites("brush.png");
    // One hidden brush sprite for each point of the three strokes.
    EXPECT_EQ(points.size(), 15u + 15u + 8u);
    for (eng::Node* p : points) {
        EXPECT_FALSE(p->isVisible());
        EXPECT_EQ(p->getOpacity(), 0);
    }
    EXPECT_AT(tracer(), P(0, 0));
    EXPECT_AT(marker(), lastOf(0));
    // The object and its name are in place from the beginning but at scale 0; finishing the letter
    // makes them grow.
    EXPECT_AT(byImage("object_1.png"), Vec2(830, 350.5f));
    EXPECT_EQ(byImage("object_1.png")->getScaleX(), 0.f);
    EXPECT_AT(byImage("object_name_1.png"), Vec2(830, 150));
    EXPECT_EQ(byImage("object_name_1.png")->getScaleX(), 0.f);
    EXPECT_EQ(hand()->getAnchorPoint(), Vec2(0, 1));

    struct Button {
        const char* file;
        Vec2 at;
    };
    for (Button b : {Button{"Back_BTN.png", {1086, 490}}, Button{"Replay_BTN.png", {1236, 390}},
                     Button{"Next_BTN.png", {1236, 290}}}) {
        eng::Node* n = byImage(b.file);
        ASSERT_NE(n, nullptr) << b.file;
        EXPECT_AT(n, b.at);
        EXPECT_FLOAT_EQ(n->getScaleX(), 0.9f);
        EXPECT_EQ(n->getLocalZOrder(), 11);
    }

    // The pencils slide in one after another; the selected one stands out.
    for (int i = 0; i < 8; ++i) EXPECT_AT(pencil(i), Vec2(-63, float(569 - 59 * (i + 1))));
    // Each pencil takes 0.15 s and waits for the one before it: now the first has arrived and the
    // second has not moved. Eight of them need 1.2 s, which the next wait completes.
    rt.advance(0.15);
    EXPECT_NEAR(pencil(0)->getPositionX(), 106.5f, 0.01f);
    EXPECT_NEAR(pencil(1)->getPositionX(), -63.f, 0.01f);
    rt.advance(1.05);
    // The pencils stand 59 apart from y = 510 down to 97, and the selected one sticks out 10
    // further.
    for (int i = 0; i < 8; ++i) EXPECT_AT(pencil(i), Vec2(i == 2 ? 116.5f : 106.5f, float(569 - 59 * (i + 1))));

    auto name = played("Alphabet_1.mp3");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_NEAR(name[0].t, 0.5, 1e-6);
    EXPECT_EQ(count("host", "bannerEnabled"), 1);
}

TEST_F(TracingTest, TracerKindsAndTheirFrameAnimation) {
    std::set<int> kinds;
    // The kind is drawn at random. Trying seeds in order keeps the run repeatable and stops as
    // soon as all seven kinds have been seen.
    for (uint64_t seed = 1; seed <= 40 && kinds.size() < 7; ++seed) {
        eng::randomSource().reseed(seed);
        whichChar = 0;
        eng::Scene* s = game::createSceneByName("Level_3_1");
        ASSERT_NE(s, nullptr);
        // In the first round there is no scene to replace yet; later rounds replace the last one
        // without a fade.
        if (rt.scene())
            eng::Director::get().replaceScene(s, 0.f);
        else
            rt.runScene(s);
        rt.frames(1);
        std::string file = static_cast<eng::Sprite*>(tracer())->getFileName();
        int r = 0;
        // Reading stops at the first character that is not a digit, so both "moving_object_3.png"
        // and "moving_object_3_1.png" give 3, whichever picture of the animation is showing.
        ASSERT_EQ(std::sscanf(file.c_str(), "moving_object_%d", &r), 1) << file;
        kinds.insert(r);
        EXPECT_EQ(static_cast<eng::Sprite*>(marker())->getFileName(), eng::strFormat("moving_object1_%d.png", r));
        std::set<std::string> shown;
        for (int f = 0; f < 30; ++f) {
            shown.insert(static_cast<eng::Sprite*>(tracer())->getFileName());
            rt.frames(1);
        }
        std::set<std::string> expected = {eng::strFormat("moving_object_%d.png", r)};
        // Kinds 1, 3 and 5 switch between two pictures, the others stay with one. Collecting names
        // over thirty frames shows both a missing switch and an unwanted one.
        if (r == 1 || r == 3 || r == 5) expected.insert(eng::strFormat("moving_object_%d_1.png", r));
        EXPECT_EQ(shown, expected) << "tracer kind " << r;
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(TracingTest, TheHandShowsTheStrokeOverAndOverUntilTheChildStarts) {
    start(1);
    const size_t M = L.strokes[0].size();  // 15 points, 14 hops of 0.5 s
    EXPECT_AT(hand(), P(0, 0));
    rt.advance(0.5);
    EXPECT_TRUE(near(hand()->getPosition(), P(0, 1), 0.01f));
    // With 15 points this is 12 hops or 6 s, which together with the first hop brings the hand to
    // the last point but one at 6.5 s.
    rt.advance(0.5 * double(M - 3));
    EXPECT_TRUE(near(hand()->getPosition(), P(0, M - 2), 0.01f));
    // Half a hop, so the hand must be in the middle between the last two points: it glides and
    // does not jump.
    rt.advance(0.25);
    EXPECT_TRUE(near(hand()->getPosition(), (P(0, M - 2) + lastOf(0)) * 0.5f, 0.01f));
    rt.advance(0.25);  // (M - 1) hops later it leaves the screen for a second
    EXPECT_AT(hand(), kFar);
    rt.advance(0.95);
    EXPECT_AT(hand(), kFar);
    rt.advance(0.05);  // and starts again from the first point
    EXPECT_AT(hand(), P(0, 0));
    rt.advance(0.5);
    EXPECT_TRUE(near(hand()->getPosition(), P(0, 1), 0.01f));

    rt.touchDown(P(0, 0));
    EXPECT_AT(hand(), kFar);
    rt.touchMove(P(0, 1));
    rt.touchUp(P(0, 1));
    // Longer than a full round of the hand, 7 s of hops and 1 s away, so a hand that was going to
    // return would have shown up.
    rt.advance(10);
    EXPECT_AT(hand(), kFar);  // lifting mid-stroke does not bring it back
}

// --- tracing: what counts and what does not ---------------------------------------------

TEST_F(TracingTest, ATouchBeganAwayFromTheNextPointStartsNothing) {
    start(1);
    int stamps = canvas()->stampsSoFar();
    rt.touchDown(Vec2(700, 560));
    // The finger runs over the first four points, but as it did not go down on the first one, the
    // stroke has not begun and none of them counts.
    for (size_t m = 0; m < 4; ++m) {
        rt.frames(1);
        rt.touchMove(P(0, m));
    }
    EXPECT_AT(tracer(), P(0, 0));
    EXPECT_EQ(canvas()->stampsSoFar(), stamps);
    EXPECT_TRUE(played("pencil_trace.mp3").empty());
    EXPECT_NE(hand()->getPosition(), kFar);  // still showing the way
    rt.touchUp(P(0, 3));
    EXPECT_EQ(logLines().back(), eng::strFormat("Level_3_1::onTouchEnded Vec2(%.0f, %.0f)", P(0, 3).x, P(0, 3).y));

    // A new touch on the first point starts the stroke.
    rt.touchDown(P(0, 0));
    // Going down on the first point already erases there, with a single stamp, and starts the
    // pencil sound.
    EXPECT_EQ(canvas()->stampsSoFar(), stamps + 1);
    EXPECT_EQ(played("pencil_trace.mp3").size(), 1u);
    rt.touchMove(P(0, 1));
    EXPECT_AT(tracer(), P(0, 1));
}

TEST_F(TracingTest, JumpingOverTheNextPointReachesNothing) {
    start(1);
    rt.touchDown(P(0, 0));
    // Read after the touch, so the stamp of the first point is already included and only the moves
    // are measured.
    int stamps = canvas()->stampsSoFar();
    // Point 4 lies outside the hit area of point 2, the next one.
    for (size_t m : {3u, 4u, 5u}) {
        rt.frames(1);
        rt.touchMove(P(0, m));
    }
    EXPECT_AT(tracer(), P(0, 0));
    EXPECT_EQ(canvas()->stampsSoFar(), stamps);
    rt.frames(1);
    rt.touchMove(P(0, 1));
    EXPECT_AT(tracer(), P(0, 1));
    // The erased segment runs from the last point reached to the new one, not from where the
    // finger has been meanwhile. Its stamps are the length rounded up, so the detour over the
    // later points adds none.
    EXPECT_EQ(canvas()->stampsSoFar(), stamps + int(std::ceil(P(0, 0).distance(P(0, 1)))));
}

TEST_F(TracingTest, LiftingMidStrokeTheChildCarriesOnFromAnywhere) {
    start(1);
    rt.touchDown(P(0, 0));
    rt.touchMove(P(0, 1));
    rt.touchMove(P(0, 2));
    rt.touchUp(P(0, 2));
    rt.advance(2);
    // Only the start of a stroke asks for a touch on its first point. Once begun, any touch may go
    // on, but it still has to move to the next point to get further.
    rt.touchDown(Vec2(700, 560));  // nowhere near the next point
    EXPECT_AT(tracer(), P(0, 2));
    rt.touchMove(P(0, 3));
    EXPECT_AT(tracer(), P(0, 3));
    EXPECT_AT(hand(), kFar);
    rt.touchMove(P(0, 4));
    EXPECT_AT(tracer(), P(0, 4));
}

// The stroke belongs to the letter, not to a finger: as a finger lifted
// mid-stroke carries on from anywhere, a second finger on the next point
// carries the stroke on too, and the first finger goes on from there. A
// finger resting away from the letter changes nothing.
TEST_F(TracingTest, ASecondFingerOnTheNextPointCarriesTheStrokeOn) {
    start(1);
    rt.touchDown(Vec2(700, 560), 1);  // a palm away from the letter
    rt.touchDown(P(0, 0));
    rt.touchMove(P(0, 1));
    rt.touchMove(Vec2(710, 570), 1);
    EXPECT_AT(tracer(), P(0, 1));
    // Going down on the next point is enough to reach it; the second finger does not have to move.
    rt.touchDown(P(0, 2), 2);
    EXPECT_AT(tracer(), P(0, 2));
    rt.touchMove(P(0, 3));
    EXPECT_AT(tracer(), P(0, 3));
    rt.touchUp(P(0, 2), 2);
    EXPECT_EQ(logLines().back(), eng::strFormat("Level_3_1::onTouchEnded Vec2(%.0f, %.0f)", P(0, 2).x, P(0, 2).y));
    // The first finger is still down after the second has been lifted, and the stroke must not
    // have been ended by that lift.
    rt.touchMove(P(0, 4));
    EXPECT_AT(tracer(), P(0, 4));
    rt.touchUp(Vec2(710, 570), 1);
    rt.touchUp(P(0, 4));
}

TEST_F(TracingTest, EraserStampsOnePerWholeUnitAlongEachSegmentDrawnOnce) {
    useLetters(letterFile({letter(kStraight)}));
    start(1);
    eng::RenderTexture* c = canvas();
    // Counted before tracing begins. If the stamps were added as nodes, the number at the end
    // would be higher by dozens.
    size_t nodes = headless::allNodes(scene()).size();
    struct Step {
        Vec2 to;
        int stamps;  // drawn by this event
    };
    // The number of stamps is the length rounded up: 40 gives 40 and 26.5 gives 27. A repeated
    // point has length 0 and gives none, yet it must count as reached or the last point would stay
    // out of reach.
    const Step steps[] = {
        {{300, 300}, 1},      // the first point: one stamp
        {{340, 300}, 40},     // 40 long: 40 stamps
        {{340, 300}, 0},      // the same point again: reached, no stamp
        {{366.5f, 300}, 27},  // 26.5 long: 27 stamps
    };
    bool down = false;
    Vec2 from = steps[0].to;
    for (const Step& s : steps) {
        // The counter runs over the life of the canvas, so each step is measured as the difference
        // to this value.
        int before = c->stampsSoFar();
        if (!down)
            rt.touchDown(s.to);
        else
            rt.touchMove(s.to);
        down = true;
        EXPECT_EQ(c->stampsSoFar() - before, s.stamps) << "to " << s.to.x;
        if (s.stamps > 1) {
            // Every stamp clears its square of the canvas: zero for source and destination.
            // The segment's stamps are the last drawing on the canvas (a
            // finished letter clears it after them).
            auto& ops = c->pendingOps();
            // Searched from the end, because older operations and a later clear may be in the same
            // list.
            auto op = std::find_if(ops.rbegin(), ops.rend(),
                                   [](const eng::TargetOp& o) { return o.kind == eng::TargetOp::Draw; });
            ASSERT_NE(op, ops.rend());
            const auto& cmds = op->cmds;
            ASSERT_EQ(int(cmds.size()), s.stamps);
            // The middle of a stamp is half way between two opposite corners of its square.
            auto centre = [](const eng::DrawCmd& d) {
                return Vec2((d.quad[0].x + d.quad[2].x) / 2, (d.quad[0].y + d.quad[2].y) / 2);
            };
            EXPECT_TRUE(near(centre(cmds.front()), from, 0.01f));
            float d = from.distance(s.to);
            // Stamps stand one unit apart beginning at the old point, so the last is stamps - 1
            // units along. For 40 it lies at 339, for the segment of 26.5 it lies 26 along at 366;
            // the end point itself gets no stamp.
            EXPECT_TRUE(near(centre(cmds.back()), from + (s.to - from) * (float(s.stamps - 1) / d), 0.01f));
            for (const auto& cmd : cmds) EXPECT_EQ(cmd.blend, (eng::BlendFunc{eng::kZero, eng::kZero}));
        }
        from = s.to;
        rt.frames(1);
        EXPECT_TRUE(c->pendingOps().empty());  // drawn once, then gone
    }
    // The letter is complete: stamps never became nodes of the scene.
    EXPECT_EQ(headless::allNodes(scene()).size(), nodes + 1);  // + the completion particles
    EXPECT_EQ(played("pencil_trace.mp3").size(), 1u);          // busy for 1.38 s
}

TEST_F(TracingTest, FinishingAStrokeStopsThePencilWritesTheLogAndWaitsForANewTouch) {
    start(1);
    // The finger stays down, so what is checked next comes from reaching the last point and not
    // from a lift.
    trace(0, /*lift=*/false);
    auto pencil = played("pencil_trace.mp3");
    ASSERT_FALSE(pencil.empty());
    EXPECT_TRUE(stopped(pencil.back().id));
    ASSERT_FALSE(logLines().empty());
    // The line a touch end would write is written here too, with the last point of the stroke,
    // although the finger has not been lifted.
    EXPECT_EQ(logLines().back(), "Level_3_1::onTouchEnded Vec2(253, 130)");
    // The next stroke is ready: tracer, marker, hand, canvas, praise.
    EXPECT_AT(tracer(), P(1, 0));
    EXPECT_AT(marker(), lastOf(1));
    EXPECT_TRUE(near(hand()->getPosition(), P(1, 0), 2.f));  // one frame into its first hop
    // One clear when the scene was built and one to make room for the second stroke.
    EXPECT_EQ(canvas()->clearsSoFar(), 2);
    EXPECT_FALSE(layerSprites("capital_alphabet_")[1]->isVisible());
    EXPECT_EQ(praises().size(), 1u);

    // Still pressing, the finger slides onto the next stroke: nothing.
    int stamps = canvas()->stampsSoFar();
    rt.touchMove(P(1, 0));
    rt.touchMove(P(1, 1));
    EXPECT_EQ(canvas()->stampsSoFar(), stamps);
    EXPECT_AT(tracer(), P(1, 0));
    // The real lift still writes its own line, in addition to the one written when the stroke was
    // finished.
    size_t lines = logLines().size();
    rt.touchUp(P(1, 1));
    EXPECT_EQ(logLines().size(), lines + 1);
    rt.touchDown(P(1, 0));
    rt.touchMove(P(1, 1));
    EXPECT_AT(tracer(), P(1, 1));
}

TEST_F(TracingTest, ThePencilScribblesAgainAfterEach138Seconds) {
    start(3);  // C: one long stroke
    rt.touchDown(P(0, 0));
    double t0 = rt.now();
    // Twenty-nine moves over 2.9 s, each reaching the next point. The sound can start only when a
    // point is reached, so its 1.38 s are rounded up to the next tenth: 1.4 s and then 2.8 s.
    for (size_t m = 1; m < 30; ++m) {  // a point every 0.1 s
        rt.advance(0.1);
        rt.touchMove(P(0, m));
    }
    auto pencil = played("pencil_trace.mp3");
    ASSERT_EQ(pencil.size(), 3u);
    EXPECT_NEAR(pencil[0].t, t0, 1e-6);
    EXPECT_NEAR(pencil[1].t, t0 + 1.4, 1e-6);  // the first point reached once 1.38 s are over
    EXPECT_NEAR(pencil[2].t, t0 + 2.8, 1e-6);
    // Lifting stops the scribble and makes the pencil idle at once.
    rt.touchUp(P(0, 29));
    EXPECT_TRUE(stopped(pencil[2].id));
    // The third scribble would have kept the pencil busy until about 4.2 s. The point reached
    // right after this touch must start a fourth, which shows that the lift had reset it.
    rt.touchDown(Vec2(700, 560));
    rt.touchMove(P(0, 30));
    EXPECT_EQ(played("pencil_trace.mp3").size(), 4u);
}

TEST_F(TracingTest, EveryTouchEndWritesItsPositionRounded) {
    start(1);
    rt.touchDown(Vec2(700.4f, 559.6f));
    rt.touchUp(Vec2(700.4f, 559.6f));
    // Begins and ends in different places, so the line must show the place of the lift.
    rt.touchDown(Vec2(20.5f, 10.49f));
    rt.touchUp(Vec2(640.5f, 10.49f));
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Level_3_1::onTouchEnded Vec2(700, 560)");
    // 640.5 lies exactly between two whole numbers. The expected text is made with the same format
    // and not written out, so the test does not depend on how such a tie is rounded.
    EXPECT_EQ(lines[1], eng::strFormat("Level_3_1::onTouchEnded Vec2(%.0f, %.0f)", 640.5f, 10.49f));
}

TEST_F(TracingTest, PraiseAfterAStrokeButNotWhileOneIsPlaying) {
    start(5);  // E: four strokes
    trace(0);
    ASSERT_EQ(praises().size(), 1u);
    double first = praises()[0].t;
    trace(1);  // within 2.25 s: no second praise
    EXPECT_EQ(praises().size(), 1u);
    // Waits until 2.25 s have passed since the first praise, counted from its start, so the next
    // stroke may be praised again.
    rt.advance(first + 2.25 - rt.now());
    trace(2);
    ASSERT_EQ(praises().size(), 2u);
    // Kept to show that finishing the letter cuts this praise short, so that it does not run into
    // the letter's own words.
    uint32_t playing = praises()[1].id;
    trace(3);  // the last stroke: no praise, and the one playing stops
    EXPECT_EQ(praises().size(), 2u);
    EXPECT_TRUE(stopped(playing));
}

TEST_F(TracingTest, AOneStrokeLetterGetsNoPraiseOnlyTheCompletion) {
    start(3);  // C
    auto fills = layerSprites("capital_alphabet_");
    ASSERT_EQ(fills.size(), 1u);
    // A letter with a single stroke has no stroke number in its file name:
    // "capital_alphabet_3.png", where the first stroke of A is "capital_alphabet_1_1.png".
    EXPECT_EQ(static_cast<eng::Sprite*>(fills[0])->getFileName(), "capital_alphabet_3.png");
    EXPECT_AT(layerSprites("capital_line_")[0], L.guides[0]);
    traceAll();
    EXPECT_TRUE(praises().empty());
    EXPECT_EQ(played("alphabet_obj_3.mp3").size(), 1u);
}

// --- the finished letter ---------------------------------------------------------------

TEST_F(TracingTest, TheFinishedLetterCelebratesAndBringsInReplayAndNext) {
    start(1);
    traceAll();
    double t = rt.now();
    EXPECT_EQ(played("alphabet_obj_1.mp3").size(), 1u);
    EXPECT_AT(tracer(), kFar);
    EXPECT_AT(marker(), kFar);
    // Letter A has three strokes: the canvas is cleared once when built, once after each of the
    // first two strokes and once at the end, 1 + 2 + 1 = 4.
    EXPECT_EQ(canvas()->clearsSoFar(), 4);  // build, two strokes, completion
    eng::Node* stars = byImage("Complete_Particle.plist");
    ASSERT_NE(stars, nullptr);
    EXPECT_AT(stars, Vec2(568, 640));
    eng::Node* object = byImage("object_1.png");
    eng::Node* name = byImage("object_name_1.png");
    eng::Node* base = byImage("capital_stock_1.png");

    // The parts follow each other: the name grows during the first second, and the object has not
    // started yet.
    rt.advance(0.5);
    EXPECT_NEAR(name->getScaleX(), 0.5f, 0.05f);
    EXPECT_NEAR(object->getScaleX(), 0.f, 0.02f);
    rt.advance(0.5);
    EXPECT_FLOAT_EQ(name->getScaleX(), 1.f);
    rt.advance(0.5);
    EXPECT_NEAR(object->getScaleX(), 1.f, 0.02f);
    // A negative scale shows the picture mirrored, so the letter is caught in the middle of its
    // flip while its height shows the jump.
    EXPECT_LT(base->getScaleX(), 0.f);       // flipped half way
    EXPECT_GT(base->getPositionY(), 310.f);  // and jumping
    EXPECT_AT(byImage("Replay_BTN.png"), Vec2(1236, 390));
    // The two buttons were still outside at 1.5 s and must have arrived a second later.
    rt.advance(t + 2.5 - rt.now());
    EXPECT_AT(byImage("Replay_BTN.png"), kReplay);
    EXPECT_AT(byImage("Next_BTN.png"), kNext);
}

TEST_F(TracingTest, TapsOnTheObjectAreIgnoredWithinASecondOfTheLast) {
    start(1);
    traceAll();
    auto said = [this] { return played("alphabet_obj_1.mp3").size(); };
    ASSERT_EQ(said(), 1u);
    rt.advance(0.5);
    rt.tap(Vec2(830, 150));  // the name is still growing in
    EXPECT_EQ(said(), 1u);
    // This tap comes 1.1 s after the letter was finished but 0.6 s after the ignored one. It is
    // accepted, so an ignored tap does not begin a new wait.
    rt.advance(0.6);
    rt.tap(Vec2(830, 350));
    EXPECT_EQ(said(), 2u);
    rt.advance(1.0);
    rt.tap(Vec2(830, 150));  // 1.0 s after the accepted tap
    EXPECT_EQ(said(), 2u);
    // Now 1.15 s after the accepted tap. The refused tap in between has not pushed the limit back.
    rt.advance(0.15);
    rt.tap(Vec2(830, 150));
    EXPECT_EQ(said(), 3u);
    rt.tap(Vec2(600, 560));  // elsewhere: nothing
    EXPECT_EQ(said(), 3u);
}

TEST_F(TracingTest, TheLastLetterHasNoNextButtonAndReplayReopensIt) {
    start(26);
    EXPECT_AT(byImage("Next_BTN.png"), kFar);
    traceAll();
    rt.advance(3);
    eng::Node* next = byImage("Next_BTN.png");
    // Besides standing far away, the button must not reach into the visible 1136 by 640 area.
    EXPECT_FALSE(next->getBoundingBox().intersectsRect({0, 0, 1136, 640}));
    // Taps the place where Next would stand on other letters; a reaction would change the scene or
    // move whichChar past the last letter.
    rt.tap(kNext);
    rt.advance(1);
    EXPECT_TRUE(sceneChanges().size() == 1u);  // only the start
    EXPECT_EQ(whichChar, 25);

    rt.tap(kReplay);
    auto changes = sceneChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].to, "Level_3_1");
    EXPECT_FLOAT_EQ(changes[1].fade, 0.5f);
    EXPECT_EQ(count("effect", "stopAll"), 1);
    EXPECT_TRUE(played("Tap_1.mp3").empty());
    // A little longer than the fade of 0.5 s, so the checks below look at the new scene.
    rt.advance(0.6);
    EXPECT_NE(byImage("capital_stock_26.png"), nullptr);
    EXPECT_AT(byImage("Next_BTN.png"), kFar);
}

// --- colours ---------------------------------------------------------------------------

TEST_F(TracingTest, ChangingColourRecoloursWhatIsTracedAndCarriesToTheNextLetter) {
    start(1);
    // The eighth pencil slides from 1.05 s to 1.2 s, so at 1.1 s it is on its way and must not
    // take the tap.
    rt.advance(1.1);
    rt.tap(pencil(7)->getPosition());  // pencil 8 is still sliding in: nothing
    EXPECT_EQ(whichColor, 0);
    rt.advance(0.2);
    trace(0);
    trace(1);
    // Two strokes are finished and one is open; the number of lines is kept to show that the tap
    // on a pencil does not reach the code that logs touch ends.
    size_t lines = logLines().size();
    rt.tap(pencil(3)->getPosition());
    EXPECT_EQ(logLines().size(), lines);  // a pencil tap is not claimed: no touch end
    EXPECT_EQ(whichColor, 3);
    EXPECT_EQ(coloured()->getColor(), pencilColors[3]);
    // A tenth of a second is enough for the new pencil to move out and the old one to move back.
    rt.advance(0.1);
    EXPECT_NEAR(pencil(3)->getPositionX(), 116.5f, 0.01f);
    EXPECT_NEAR(pencil(0)->getPositionX(), 106.5f, 0.01f);
    rt.tap(pencil(3)->getPosition());  // the selected one again: it stays
    rt.advance(0.2);
    EXPECT_NEAR(pencil(3)->getPositionX(), 116.5f, 0.01f);

    trace(2);
    // Next is in place 2.5 s after the letter is finished; a tap before that would miss it.
    rt.advance(2.6);
    rt.tap(kNext);
    auto changes = sceneChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].to, "Level_3_1");
    EXPECT_FLOAT_EQ(changes[1].fade, 0.f);
    EXPECT_EQ(whichChar, 1);
    rt.frames(1);
    ASSERT_NE(byImage("capital_stock_2.png"), nullptr);
    EXPECT_EQ(coloured()->getColor(), pencilColors[3]);
    // The new scene slides its pencils in again, which takes 1.2 s. The fourth must stand out
    // without having been tapped there.
    rt.advance(1.3);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(pencil(i)->getPositionX(), i == 3 ? 116.5f : 106.5f, 0.01f);
}

// --- leaving -------------------------------------------------------------------------------

TEST_F(TracingTest, LeavingAndReopeningFromTheMenuShowsTheSameLetter) {
    STORE_LEVEL = 3;
    start(5);
    rt.tap(kBack);
    auto changes = sceneChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].to, "Level_1");
    EXPECT_FLOAT_EQ(changes[1].fade, 0.5f);
    EXPECT_EQ(count("effect", "stopAll"), 1);
    EXPECT_EQ(played("Tap_1.mp3").size(), 1u);
    EXPECT_EQ(count("host", "showInterstitial"), 0);  // no advertisement from this button
    // Lets the fade to the menu finish before an item of the menu is looked up.
    rt.advance(1);
    eng::Node* item = byImage("Level_3_L1.png");
    ASSERT_NE(item, nullptr);
    rt.tap(headless::centreOf(item));
    rt.advance(1.5);
    EXPECT_EQ(rt.sceneName(), "Level_3_1");
    EXPECT_NE(byImage("capital_stock_5.png"), nullptr);
}

TEST_F(TracingTest, TheBackKeyLeavesWithAnAdvertisementAndNoSound) {
    start(1);
    // Some other key first, to show that the scene reacts to the back key alone.
    rt.key(7);
    EXPECT_EQ(sceneChanges().size(), 1u);
    rt.key(eng::kKeyBack);
    ASSERT_NO_FATAL_FAILURE(play::expectLeftToMenuWithAd(rt, 2u));
    EXPECT_EQ(count("host", "showInterstitial"), 1);
    // Unlike the Back button, the key does not stop the sounds that are playing.
    EXPECT_EQ(count("effect", "stopAll"), 0);
    EXPECT_TRUE(played("Tap_1.mp3").empty());
    // Pressed again while the scene is already leaving; it must not bring up a second
    // advertisement.
    rt.key(eng::kKeyBack);  // once only
    EXPECT_EQ(count("host", "showInterstitial"), 1);
}

TEST_F(TracingTest, WithSoundOffOnlyTheBackButtonsTapIsSilent) {
    MUSIC = 0;
    start(1);
    traceAll();
    rt.advance(1);
    EXPECT_EQ(played("Alphabet_1.mp3").size(), 1u);
    EXPECT_FALSE(played("pencil_trace.mp3").empty());
    // Just one for three strokes: the second ends within 2.25 s of the first praise, and the last
    // stroke gets none.
    EXPECT_EQ(praises().size(), 1u);
    EXPECT_EQ(played("alphabet_obj_1.mp3").size(), 1u);
    rt.tap(kBack);
    EXPECT_EQ(count("effect", "stopAll"), 1);
    EXPECT_TRUE(played("Tap_1.mp3").empty());
    EXPECT_EQ(sceneChanges().back().to, "Level_1");
}

// --- the letter data ----------------------------------------------------------------------

TEST_F(TracingTest, PointTextsFollowTheStringToFloatRules) {
    struct Case {
        const char* text;
        // Empty for texts that must be refused, so that one table holds both outcomes.
        std::optional<Vec2> point;
    };
    const Case cases[] = {
        {"415,490", Vec2(415, 490)},
        {"310.9,258.6", Vec2(310.9f, 258.6f)},
        {"  12.5abc, 7", Vec2(12.5f, 7)},  // blanks skipped, trailing text ignored
        {"30", Vec2(30, 30)},              // no comma: the same number twice
        {"1,2,3", Vec2(1, 2)},             // split at the first comma
        {"-4e1,+5", Vec2(-40, 5)},
        {"abc", std::nullopt},
        {",5", std::nullopt},
        {"5,", std::nullopt},
        {"", std::nullopt},
        {"inf,3", std::nullopt},
        {"nan,3", std::nullopt},
    };
    for (const Case& c : cases) {
        auto p = Level_3_1::parsePoint(c.text);
        // Stops at the first text whose acceptance is wrong. After it both sides are known to be
        // filled or both empty, so looking at p alone is enough below.
        ASSERT_EQ(p.has_value(), c.point.has_value()) << '"' << c.text << '"';
        if (p) {
            EXPECT_EQ(*p, *c.point) << '"' << c.text << '"';
        }
    }
    // The scene places what it reads.
    useLetters(letterFile({letter({{" 420.5 ,300xyz", {"300", "340.25,300"}}})}));
    start(1);
    // The guide was given as " 420.5 ,300xyz", so this shows that the scene applies the same
    // rules: the blanks and the trailing letters have no effect.
    EXPECT_AT(layerSprites("capital_line_")[0], Vec2(420.5f, 300));
    // The single number "300" stands for both coordinates.
    EXPECT_AT(layerSprites("brush.png")[0], Vec2(300, 300));
    EXPECT_AT(layerSprites("brush.png")[1], Vec2(340.25f, 300));
}

TEST_F(TracingTest, BrokenLetterDataIsReportedOnceAndBuildsNothing) {
    const std::string good = letter(kStraight);
    struct Case {
        const char* what;
        std::string file;
        int letter;
        // Part of the expected message: the path to the entry at fault, so whoever edits the data
        // can find it. Each case breaks one thing, and the message must name that one.
        std::string key;  // named in the log line
    };
    const std::vector<Case> cases = {
        {"missing letter", letterFile({good, good}), 3, "\"GameMode_1/Current_Latter_3\" is missing"},
        {"no letters at all", "<plist><string>x</string></plist>", 1, "\"GameMode_1\" is missing"},
        {"missing Line", letterFile({dict({{"Line_Point", dict({{"Line_1", stroke({"1,1"})}})}})}), 1,
         "\"GameMode_1/Current_Latter_1/Line\" is missing"},
        {"missing Line_Point", letterFile({dict({{"Line", dict({{"Line_1", str("1,1")}})}})}), 1,
         "\"GameMode_1/Current_Latter_1/Line_Point\" is missing"},
        {"gap in the points",
         letterFile({dict({{"Line", dict({{"Line_1", str("1,1")}})},
                           {"Line_Point", dict({{"Line_1", dict({{"p_1", str("1,1")}, {"p_3", str("2,2")}})}})}})}),
         1, "\"GameMode_1/Current_Latter_1/Line_Point/Line_1/p_2\" is missing"},
        {"point without numbers", letterFile({letter({{"1,1", {"300,300", "abc"}}})}), 1,
         "\"GameMode_1/Current_Latter_1/Line_Point/Line_1/p_2\" holds \"abc\""},
        {"guide without numbers", letterFile({letter({{"here", {"300,300"}}})}), 1,
         "\"GameMode_1/Current_Latter_1/Line/Line_1\" holds \"here\""},
        {"letter without strokes", letterFile({dict({{"Line", dict({})}, {"Line_Point", dict({})}})}), 1,
         "\"GameMode_1/Current_Latter_1/Line\" holds no strokes"},
        {"stroke without points",
         letterFile({dict({{"Line", dict({{"Line_1", str("1,1")}})}, {"Line_Point", dict({{"Line_1", dict({})}})}})}),
         1, "\"GameMode_1/Current_Latter_1/Line_Point/Line_1\" holds no points"},
        {"stroke missing its points",
         letterFile({dict({{"Line", dict({{"Line_1", str("1,1")}, {"Line_2", str("1,1")}})},
                           {"Line_Point", dict({{"Line_1", stroke({"300,300"})}})}})}),
         1, "\"GameMode_1/Current_Latter_1/Line_Point/Line_2\" is missing"},
        {"point out of reach", letterFile({letter({{"1,1", {"300,300", "5000,20"}}})}), 1,
         "\"GameMode_1/Current_Latter_1/Line_Point/Line_1/p_2\" (5000, 20) lies outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.clearRecords();
        useLetters(c.file);
        // Set directly and not through start(), which would try to read the broken letter itself
        // and fail the test.
        whichChar = c.letter - 1;
        EXPECT_EQ(game::createSceneByName("Level_3_1"), nullptr);
        auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        // The blank after the number is part of the search, so "letter 1 " is not found in a
        // message about letter 10.
        EXPECT_NE(lines[0].find(eng::strFormat("gamedata.plist: letter %d ", c.letter)), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.key), std::string::npos) << lines[0];
        for (const Record& r : rt.records())
            EXPECT_FALSE(r.kind == "log" && r.tag == "SceneRegistry") << "a second line: " << r.text;
        rt.frames(1);  // whatever was made goes with the frame
    }
}

TEST_F(TracingTest, ABrokenNextLetterTakesTheChildBackToTheMenu) {
    STORE_LEVEL = 3;
    // The second letter is present but has an empty Line and no Line_Point, so it is counted as a
    // letter and fails only when it is opened.
    useLetters(letterFile({letter(kStraight), dict({{"Line", dict({})}})}));
    start(1);
    EXPECT_AT(byImage("Next_BTN.png"), Vec2(1236, 290));  // letter 1 of 2
    traceAll();
    rt.advance(2.6);
    rt.tap(kNext);
    auto changes = sceneChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].to, "Level_1");
    // whichChar must not stay on the letter that failed, or choosing the activity again from the
    // menu would fail as well.
    EXPECT_EQ(whichChar, 0);  // the menu opens the letter that works
    rt.advance(1);
    // From the menu the broken letter cannot open: the menu stays.
    whichChar = 1;
    rt.tap(headless::centreOf(byImage("Level_3_L1.png")));
    rt.advance(1.5);
    // Opening fails from the menu as well, and the child stays in a scene that works.
    EXPECT_EQ(rt.sceneName(), "Level_1");
}

}  // namespace
