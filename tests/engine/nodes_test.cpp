/*
 * Holds the engine's nodes to what they hand over for drawing: sizes, particle counts, a canvas's
 * pending operations and, for the larger part, the quads that building a frame collects in a
 * `RenderContext`. Such a test sets up nodes under the layer, builds a frame through the director
 * and looks at `ctx.cmds`. Nodes remember their quads from one build to the next, so the number of
 * builds before a change matters; passing false to `buildFrame` asks for a walk that uses nothing
 * remembered. The screen is 1136 by 640, with its middle at 568,320.
 */
#include <gtest/gtest.h>

#include "engine/action.h"
#include "engine/button.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "tests/engine/fixture.h"

using namespace eng;

using NodesTest = EngineTest;

TEST_F(NodesTest, LabelsAreMeasuredWithTheRealFont) {
    Label* one = Label::create("1/20", "ARLRDBD.ttf", 40);
    Label* two = Label::create("20/20", "ARLRDBD.ttf", 40);
    Label* big = Label::create("1/20", "ARLRDBD.ttf", 80);
    EXPECT_GT(one->getContentSize().width, 40);
    EXPECT_GT(two->getContentSize().width, one->getContentSize().width);
    EXPECT_NEAR(big->getContentSize().height, 2 * one->getContentSize().height, 4);
    float before = one->getContentSize().width;
    one->enableOutline({0, 0, 0, 255}, 1);
    // An outline of 1 adds one on the left and one on the right. That is also why the empty text
    // below still measures 2.
    EXPECT_EQ(one->getContentSize().width, before + 2);
    one->setString("");
    EXPECT_EQ(one->getContentSize().width, 2);
}

TEST_F(NodesTest, MissingAssetsAreReportedByNameAndNothingBreaks) {
    struct Case {
        const char* name;
        std::function<void()> ask;
        const char* file;
    };
    std::vector<Case> cases = {
        {"picture", [] { Sprite::create("Nope_BTN.png"); }, "Nope_BTN.png"},
        {"font", [] { Label::create("hi", "Nope.ttf", 20); }, "Nope.ttf"},
        {"sound", [] { Director::get().audio().playEffect("Nope.mp3"); }, "Nope.mp3"},
        {"particles", [] { ParticleSystem::create("Nope_Part.plist"); }, "Nope_Part.plist"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.ask();
        // Records of earlier cases are still in the list, so the file name is what picks out this
        // one's. Exactly one report is wanted: none would hide the missing file, two would repeat
        // it.
        int reports = 0;
        for (auto& r : rt.records()) reports += r.kind == "missing" && r.file == c.file;
        EXPECT_EQ(reports, 1);
    }
    wait(1.0);  // frames run on with the empty nodes
}

TEST_F(NodesTest, ABurstOfParticlesEndsAndCanRemoveItself) {
    ParticleSystem* p = ParticleSystem::create("Posi_Part.plist");
    ASSERT_GT(p->config().maxParticles, 0);
    EXPECT_GT(p->config().duration, 0);
    p->setAutoRemoveOnFinish(true);
    layer->addChild(p);
    wait(0.2);
    EXPECT_GT(p->particleCount(), 0);
    EXPECT_TRUE(p->isActive());
    // The longest a burst can last: a particle born at the very end of the emission that lives for
    // the mean life plus its full variance, and half a second over. The sum is worked out before
    // the first frame runs; afterwards `p` has taken itself out of the layer and is not used
    // again.
    wait(p->config().duration + p->config().life + p->config().lifeVar + 0.5);
    EXPECT_TRUE(layer->getChildren().empty());

    // A burst left in the scene when it ends holds no room for particles,
    // and bursts again when started again.
    ParticleSystem* kept = ParticleSystem::create("Posi_Part.plist");
    layer->addChild(kept);
    wait(0.2);
    EXPECT_GT(kept->particleBytes(), 0u);
    wait(kept->config().duration + kept->config().life + kept->config().lifeVar + 0.5);
    ASSERT_FALSE(layer->getChildren().empty());
    EXPECT_EQ(kept->particleCount(), 0);
    EXPECT_EQ(kept->particleBytes(), 0u);
    kept->resetSystem();
    wait(0.2);
    EXPECT_GT(kept->particleCount(), 0);
    kept->removeFromParent();

    ParticleSystem* ambient = ParticleSystem::create("BG_Part.plist");
    layer->addChild(ambient);
    // An ambient system goes on emitting, so what is checked after five seconds is that it is
    // still active and within its own limit of particles.
    wait(5);
    EXPECT_TRUE(ambient->isActive());
    EXPECT_LE(ambient->particleCount(), ambient->config().maxParticles);
}

TEST_F(NodesTest, TheCanvasCapturesEachStampWhereItWasWhenDrawn) {
    RenderTexture* canvas = RenderTexture::create(1136, 640);
    canvas->setPosition(568, 320);
    layer->addChild(canvas);
    Sprite* brush = Sprite::create("brush.png");
    // With both factors zero a stamp adds nothing of its own and wipes what lies under it, so the
    // brush erases. The recorded commands have to carry this blend along.
    brush->setBlendFunc({kZero, kZero});
    canvas->clear(0, 0, 0, 0);
    canvas->begin();
    // One brush is moved and drawn three times. Each stamp must be recorded with the position of
    // that moment; a canvas that only remembered the node would put all three at x = 120.
    for (int k = 0; k < 3; ++k) {
        brush->setPosition(100.f + 10.f * k, 200.f);
        canvas->drawNode(brush);
    }
    canvas->end();
    auto& ops = canvas->pendingOps();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, TargetOp::Clear);
    ASSERT_EQ(ops[1].cmds.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const DrawCmd& c = ops[1].cmds[size_t(k)];
        // Corners 0 and 2 lie opposite each other, so their mean is the middle of the quad:
        // 110,200 for k = 1.
        float midX = (c.quad[0].x + c.quad[2].x) / 2, midY = (c.quad[0].y + c.quad[2].y) / 2;
        EXPECT_NEAR(midX, 100.f + 10.f * k, 1e-3);
        EXPECT_NEAR(midY, 200.f, 1e-3);
        EXPECT_EQ(c.blend, (BlendFunc{kZero, kZero}));
    }
    EXPECT_EQ(canvas->stampsSoFar(), 3);
    wait(1.0 / 60);
    EXPECT_TRUE(canvas->pendingOps().empty()) << "applied once, then dropped";
}

TEST_F(NodesTest, LinesHaveTheirWidthAndClear) {
    DrawNode* d = DrawNode::create();
    layer->addChild(d);
    d->setLineWidth(10);
    d->drawLine({100, 100}, {300, 100}, {0, 0, 1, 1});
    RenderContext ctx;
    Director::get().buildFrame(ctx);
    ASSERT_EQ(ctx.cmds.size(), 1u);
    // Corners 1 and 2 are the two at one end of the line. As it runs level from x = 100 to 300,
    // their distance in y is its width.
    EXPECT_NEAR(ctx.cmds[0].quad[2].y - ctx.cmds[0].quad[1].y, 10, 1e-4);
    d->clear();
    // The same context is used again: building a frame starts its list afresh, else the line's
    // quad would still be in it.
    Director::get().buildFrame(ctx);
    EXPECT_TRUE(ctx.cmds.empty());
}

// What the child cannot see is not drawn: each case is one sprite that
// should (or should not) reach the frame's list of quads.
TEST_F(NodesTest, NodesThatCannotBeSeenMakeNoQuads) {
    struct Case {
        const char* name;
        std::function<void(Node* parent, Sprite* s)> setUp;
        size_t quads;
    };
    // The cases near the edges pin down the limit: a sprite with its middle at x = 1136 still
    // shows its left half, one at -200 shows nothing. An opacity of 1 in 255 counts as seen.
    const Case cases[] = {
        {"plain, on screen", [](Node*, Sprite*) {}, 1},
        {"shrunk to scale 0", [](Node*, Sprite* s) { s->setScale(0); }, 0},
        {"flattened in x only", [](Node*, Sprite* s) { s->setScaleX(0); }, 0},
        {"invisible", [](Node*, Sprite* s) { s->setVisible(false); }, 0},
        {"fully transparent", [](Node*, Sprite* s) { s->setOpacity(0); }, 0},
        {"parent fully transparent", [](Node* p, Sprite*) { p->setOpacity(0); }, 0},
        {"parent shrunk to scale 0", [](Node* p, Sprite*) { p->setScale(0); }, 0},
        {"parked far off screen", [](Node*, Sprite* s) { s->setPosition(5000000, 5000000); }, 0},
        {"just off the left edge", [](Node*, Sprite* s) { s->setPosition(-200, 300); }, 0},
        {"half over the right edge", [](Node*, Sprite* s) { s->setPosition(1136, 300); }, 1},
        {"faint but there", [](Node*, Sprite* s) { s->setOpacity(1); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->removeAllChildren();
        Node* parent = Node::create();
        layer->addChild(parent);
        Sprite* s = Sprite::create("dott_sprite.png");
        // A sprite without a picture could make no quad anyway, and the cases expecting none would
        // pass for the wrong reason.
        ASSERT_GT(s->getContentSize().width, 0);
        s->setPosition(300, 300);
        parent->addChild(s);
        // Runs last, so that a case can override the position given above.
        c.setUp(parent, s);
        RenderContext ctx;
        Director::get().buildFrame(ctx);
        EXPECT_EQ(ctx.cmds.size(), c.quads);
    }
}

TEST_F(NodesTest, DrawingOrderFollowsAdditionsRemovalsAndNewZOrders) {
    auto order = [this] {
        std::string o;
        for (Node* n : layer->sortedChildren()) o += n->getName();
        return o;
    };
    auto add = [this](const char* name, int z) {
        Node* n = Node::create();
        n->setName(name);
        layer->addChild(n, z);
        return n;
    };
    Node* a = add("a", 1);
    add("b", 0);
    Node* c = add("c", 1);
    EXPECT_EQ(order(), "bac");
    // Setting a z order, even the one the node already has, puts it last among its equals. Here a
    // passes c; the next call finds a last already and changes nothing, and then c passes a.
    a->setLocalZOrder(1);  // goes last among its equals
    EXPECT_EQ(order(), "bca");
    a->setLocalZOrder(1);  // already there
    c->setLocalZOrder(1);
    EXPECT_EQ(order(), "bac");
    c->setLocalZOrder(-1);
    EXPECT_EQ(order(), "cba");
    layer->removeChild(c);
    EXPECT_EQ(order(), "ba");
    add("d", 0);
    EXPECT_EQ(order(), "bda");
}

namespace {
// A node that counts how often it is asked to draw.
struct CountingNode : Node {
    int draws = 0;
    // Adds no quads, so a counter in the tree leaves the size of `ctx.cmds` as it was.
    void draw(RenderContext&, const Affine&, float) override { ++draws; }
};
}  // namespace

// Hit dots sit behind the background: a picture covering the whole screen
// hides what was drawn before it, and nothing of that is drawn, nor even
// asked to draw.
TEST_F(NodesTest, QuadsUnderAnOpaqueBackgroundOverTheWholeScreenAreDropped) {
    struct Case {
        const char* name;
        std::function<void(Sprite* bg)> setUp;
        // 2 is the background and the piece in front of it; 3 means the dot behind is drawn as
        // well.
        size_t quads;
    };
    // The cover has to hide the whole screen on its own: at 3 degrees a background of exactly the
    // screen's size leaves the corners bare, and at opacity 200 what lies behind shines through.
    const Case cases[] = {
        {"background over the screen", [](Sprite*) {}, 2},
        {"background see-through", [](Sprite* bg) { bg->setOpacity(200); }, 3},
        {"background over half the screen", [](Sprite* bg) { bg->setScale(0.5f); }, 3},
        {"background turned a little", [](Sprite* bg) { bg->setRotation(3); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->removeAllChildren();
        Sprite* dot = Sprite::create("dott_sprite.png");
        dot->setPosition(300, 300);
        layer->addChild(dot, -1);
        Sprite* bg = Sprite::create("Main_BG.png");
        ASSERT_TRUE(bg->getTexture() && bg->getTexture()->isOpaque());
        bg->setPosition(568, 320);
        bg->setScale(1136.f / bg->getContentSize().width, 640.f / bg->getContentSize().height);
        layer->addChild(bg, 0);
        Sprite* piece = Sprite::create("dott_sprite.png");
        piece->setPosition(400, 300);
        layer->addChild(piece, 1);
        auto* behind = makeNode<CountingNode>();
        layer->addChild(behind, -1);
        // Comes after the fitting, as a case's `setScale` replaces the fitted scale.
        c.setUp(bg);
        RenderContext ctx;
        Director::get().buildFrame(ctx);
        EXPECT_EQ(ctx.cmds.size(), c.quads);
        EXPECT_EQ(behind->draws, c.quads == 2 ? 0 : 1);
        EXPECT_EQ(ctx.cmds.back().texture, piece->getTexture()) << "what is in front stays";
    }
    EXPECT_FALSE(Sprite::create("dott_sprite.png")->getTexture()->isOpaque()) << "a round dot has see-through corners";
}

// A bubble's burst ends on a picture with no pixel that can be seen, and the
// game keeps it for good: once the picture is decoded (as a renderer does
// when it first draws it) it makes no quad, also where a still sprite had
// kept one, unless its blend adds the picture's colours whatever its alpha.
TEST_F(NodesTest, APictureWithNothingToSeeMakesNoQuadOnceItIsDecoded) {
    struct Case {
        const char* name;
        BlendFunc blend;
        bool drawn;  // once the picture is known to be empty
    };
    // Where the colour is multiplied by an alpha of 0 it adds nothing, so the quad can go. In the
    // premultiplied blend the colour is added as it is, and a picture with no alpha may still
    // light up the screen.
    const Case cases[] = {
        {"blended by its alpha", BlendFunc::normal(), false},
        {"added by its alpha", BlendFunc::additive(), false},
        {"added whatever its alpha", BlendFunc::premultiplied(), true},
    };
    // Steps to a new picture for each case, since a picture once decoded stays known as clear and
    // the check made before decoding would fail in the next case.
    int design = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case its own burst design, not decoded yet.
        std::string empty = "L4_Item_" + std::to_string(++design) + "_9.png";
        layer->removeAllChildren();
        Sprite* dot = Sprite::create("dott_sprite.png");
        dot->setPosition(100, 100);
        layer->addChild(dot);
        auto burst = [&](float x) {
            Sprite* b = Sprite::create(empty);
            b->setPosition(x, 300);
            b->setBlendFunc(c.blend);
            layer->addChild(b);
            return b;
        };
        auto quads = [] {
            RenderContext ctx;
            Director::get().buildFrame(ctx);
            return ctx.cmds.size();
        };
        Texture* picture = burst(300)->getTexture();
        EXPECT_EQ(quads(), 2u) << "not known before it is decoded";
        ASSERT_NE(picture->loadPixels(), nullptr);
        EXPECT_TRUE(picture->isClear());
        // The sprite itself has not changed since the last build, so the walk must notice what is
        // now known of its picture, or the old quad would be copied again.
        EXPECT_EQ(quads(), c.drawn ? 2u : 1u) << "the still burst had kept its quad";
        burst(500);
        EXPECT_EQ(quads(), c.drawn ? 3u : 1u) << "a burst made later";
        // What was learned on decoding has to outlast the pixels, or the quad would come back when
        // they are dropped.
        picture->dropPixels();
        EXPECT_EQ(quads(), c.drawn ? 3u : 1u) << "still known once its pixels have gone";
        RenderContext kept, fresh;
        Director::get().buildFrame(kept);
        Director::get().buildFrame(fresh, false);
        EXPECT_EQ(kept.cmds, fresh.cmds) << "as a walk that keeps nothing draws it";
    }
    Texture* dot = Director::get().textures().image("dott_sprite.png");
    ASSERT_NE(dot->loadPixels(), nullptr);
    EXPECT_FALSE(dot->isClear()) << "a dot with see-through corners";
}

// The frame's walk keeps each node's world transform and quads while the
// node and its parents stay the same. After every kind of change the kept
// frame must be what a walk that keeps nothing draws, and the change must
// show (or the case proves nothing).
class KeptWalkTest : public NodesTest {
public:
    Node* group = nullptr;    // a plain node holding the pieces
    Sprite* piece = nullptr;  // a picture in the group
    Sprite* inner = nullptr;  // a picture under the piece
    Sprite* other = nullptr;  // a picture beside the group
    Label* label = nullptr;
    Button* button = nullptr;
    DrawNode* lines = nullptr;
    Sprite* cover = nullptr;  // an opaque picture over the whole screen, once added
    Node* holder = nullptr;   // an empty node, once added
    // `layer` is protected in the base, and a test's lambdas may not reach it through a
    // `KeptWalkTest&`. The members here are public for the same reason.
    Layer* root() { return layer; }
    // One change, followed by a few frames and the comparison.
    struct Step {
        std::function<void(KeptWalkTest&)> change;
        // False only skips the check that the frame looks different; the kept and fresh frames are
        // compared all the same.
        bool shows = true;  // false: nothing of it can be seen yet
        // A template, so that a bare lambda in a braced list turns into a `Step` in one
        // conversion. Taking a `std::function` here would need two, which the language does not
        // allow.
        template <class F>
        Step(F f, bool s = true) : change(std::move(f)), shows(s) {}
    };

    // Called by the framework before the test and again at the start of each case. The base makes
    // a new layer and scene and the pointers below are set anew, but `cover` and `holder` are not,
    // so a case must set those two before using them.
    void SetUp() override {
        NodesTest::SetUp();
        group = Node::create();
        group->setPosition(300, 300);
        layer->addChild(group, 0);
        piece = Sprite::create("dott_sprite.png");
        piece->setPosition(10, 20);
        group->addChild(piece, 0);
        inner = Sprite::create("brush.png");
        inner->setPosition(5, 5);
        piece->addChild(inner, 1);
        other = Sprite::create("Back_BTN.png");
        other->setPosition(700, 300);
        layer->addChild(other, 1);
        label = Label::create("cat", "ARLRDBD.ttf", 40);
        label->setPosition(40, -60);
        group->addChild(label, 2);
        button = Button::create("Back_BTN.png", "Main_Title.png", "dott_sprite.png");
        button->setPosition(900, 500);
        layer->addChild(button, 3);
        lines = DrawNode::create();
        lines->drawLine({0, 0}, {50, 50}, {1, 0, 0, 1});
        // At z -1 the lines start behind the group's other pieces, which lets a case bring them in
        // front.
        group->addChild(lines, -1);
    }
    void addCover() {
        cover = Sprite::create("Main_BG.png");
        cover->setPosition(568, 320);
        cover->setScale(1136.f / cover->getContentSize().width, 640.f / cover->getContentSize().height);
        // The same z as the group but added later, so it is drawn over the group, while the
        // picture at 1 and the button at 3 stay in front.
        layer->addChild(cover, 0);
    }
    // "" when both frames are the same, else where they part.
    static std::string difference(const std::vector<DrawCmd>& a, const std::vector<DrawCmd>& b) {
        if (a.size() != b.size()) return std::to_string(a.size()) + " quads against " + std::to_string(b.size());
        // Names the first quad that differs. The x is only a hint to where it is: quads that
        // differ in colour or picture alone print the same x twice.
        for (size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i]))
                return "quad " + std::to_string(i) + " at x " + std::to_string(a[i].quad[0].x) + " against " +
                       std::to_string(b[i].quad[0].x);
        return "";
    }
    std::vector<DrawCmd> kept() {
        RenderContext ctx;
        Director::get().buildFrame(ctx);
        return ctx.cmds;
    }
    std::vector<DrawCmd> fresh() {
        RenderContext ctx;
        Director::get().buildFrame(ctx, false);
        return ctx.cmds;
    }
};

TEST_F(KeptWalkTest, EveryChangeIsDrawnAsAWalkThatKeepsNothingDrawsIt) {
    using T = KeptWalkTest;
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Nodes that are hidden, transparent, shrunk to nothing, off screen or covered may be passed
    // over by the walk. Several cases therefore change something below or behind such a node, some
    // of them twice, and then bring it back: a change missed meanwhile would show as an old
    // position.
    const Case cases[] = {
        {"picture moved", {[](T& t) { t.piece->setPosition(12, 25); }}},
        {"picture moved by x alone", {[](T& t) { t.piece->setPositionX(40); }}},
        {"picture scaled", {[](T& t) { t.piece->setScale(2.f); }}},
        {"picture rotated", {[](T& t) { t.piece->setRotation(30); }}},
        {"anchor moved", {[](T& t) {
             t.piece->setAnchorPoint({0, 0});
         }}},
        {"anchor ignored", {[](T& t) { t.piece->setIgnoreAnchorPointForPosition(true); }}},
        {"content size", {[](T& t) {
             t.piece->setContentSize({7, 9});
         }}},
        {"colour", {[](T& t) {
             t.piece->setColor({255, 0, 0});
         }}},
        {"opacity", {[](T& t) { t.piece->setOpacity(100); }}},
        {"transparent and back", {[](T& t) { t.piece->setOpacity(0); }, [](T& t) { t.piece->setOpacity(255); }}},
        {"hidden and shown", {[](T& t) { t.piece->setVisible(false); }, [](T& t) { t.piece->setVisible(true); }}},
        {"shrunk to nothing and back", {[](T& t) { t.piece->setScale(0); }, [](T& t) { t.piece->setScale(1); }}},
        {"parked off screen and back",
         {[](T& t) { t.group->setPosition(5000, 5000); }, [](T& t) { t.group->setPosition(300, 300); }}},
        {"parent moved: children follow", {[](T& t) { t.group->setPosition(310, 290); }}},
        {"parent turned", {[](T& t) { t.group->setRotation(90); }}},
        {"parent faded: opacity cascades", {[](T& t) { t.group->setOpacity(128); }}},
        {"parent hidden, moved, shown",
         {[](T& t) { t.group->setVisible(false); },
          {[](T& t) { t.group->setPosition(100, 100); }, false},
          [](T& t) { t.group->setVisible(true); }}},
        {"child moved under a hidden parent, parent shown",
         {[](T& t) { t.group->setVisible(false); },
          {[](T& t) { t.inner->setPosition(30, 30); }, false},
          [](T& t) { t.group->setVisible(true); }}},
        {"child moved twice under a hidden parent, parent shown",
         {[](T& t) { t.group->setVisible(false); },
          {[](T& t) { t.inner->setPosition(30, 30); }, false},
          {[](T& t) { t.inner->setPosition(40, 10); }, false},
          [](T& t) { t.group->setVisible(true); }}},
        {"child moved twice under a transparent parent, parent shown",
         {[](T& t) { t.group->setOpacity(0); },
          {[](T& t) { t.piece->setPosition(30, 30); }, false},
          {[](T& t) { t.inner->setScale(3); }, false},
          [](T& t) { t.group->setOpacity(255); }}},
        {"parent shrunk, moved, grown back",
         {[](T& t) { t.group->setScale(0); }, [](T& t) { t.root()->setPosition(20, 0); },
          [](T& t) { t.group->setScale(1); }}},
        {"z order: behind its sibling", {[](T& t) { t.other->setLocalZOrder(-5); }}},
        {"z order: child in front of its parent", {[](T& t) { t.lines->setLocalZOrder(5); }}},
        {"z order: put in front again, and where it already is",
         {[](T& t) { t.other->setLocalZOrder(5); }, {[](T& t) { t.other->setLocalZOrder(5); }, false}}},
        {"child removed", {[](T& t) { t.piece->removeFromParent(); }}},
        {"parked off screen, then removed",
         {[](T& t) { t.group->setPosition(5000, 5000); }, {[](T& t) { t.group->removeFromParent(); }, false}}},
        {"shrunk to nothing, put in front, grown back",
         {[](T& t) { t.group->setScale(0); },
          {[](T& t) { t.group->setLocalZOrder(9); }, false},
          [](T& t) { t.group->setScale(1); }}},
        {"a child added under a parked parent, parent back",
         {[](T& t) { t.group->setPosition(5000, 5000); },
          {[](T& t) { t.group->addChild(Sprite::create("Back_BTN.png"), 1); }, false},
          [](T& t) { t.group->setPosition(300, 300); }}},
        {"child added", {[](T& t) { t.group->addChild(Sprite::create("Back_BTN.png"), 1); }}},
        {"a group made before it is added, into a node that drew nothing",
         {{[](T& t) {
               // The holder is walked while empty, so it is known to draw nothing before the
               // branch arrives.
               t.holder = Node::create();
               t.root()->addChild(t.holder, 4);
           },
           false},
          [](T& t) {
              // The position here and the child's rotation are set while the branch hangs from no
              // scene, and still have to count once it is attached.
              Node* made = Node::create();
              made->setPosition(200, 100);
              made->addChild(Sprite::create("Back_BTN.png"));
              made->getChildren()[0]->setRotation(10);
              t.holder->addChild(made);
          }}},
        {"a group moved from a node that drew nothing to another",
         {{[](T& t) {
               t.holder = Node::create();
               t.root()->addChild(t.holder, 4);
               t.inner->removeFromParent();
               t.holder->addChild(t.inner);
               // Far off screen, so that the holder still draws nothing although it now has a
               // child.
               t.inner->setPosition(-5000, 0);
           },
           false},
          {[](T& t) { t.inner->setRotation(20); }, false},
          [](T& t) {
              t.inner->removeFromParent();
              Node* other = Node::create();
              t.root()->addChild(other, 5);
              other->addChild(t.inner);
              // Brings the picture onto the screen under a parent that no walk has met before.
              t.inner->setPosition(400, 400);
          }}},
        {"child moved to another parent", {[](T& t) {
             // The picture's own position stays 5,5 but now counts from another parent, so a world
             // position kept from the old one would be wrong.
             t.inner->removeFromParent();
             t.other->addChild(t.inner);
         }}},
        {"new picture", {[](T& t) { t.piece->setTexture("Back_BTN.png"); }}},
        {"new picture of the same size", {[](T& t) { t.inner->setTexture("dott_sprite.png"); }}},
        {"flipped", {[](T& t) { t.other->setFlippedX(true); }}},
        {"blend", {[](T& t) { t.other->setBlendFunc(BlendFunc::additive()); }}},
        {"text changed", {[](T& t) { t.label->setString("dog!"); }}},
        {"text colour", {[](T& t) {
             t.label->setTextColor({0, 0, 255});
         }}},
        {"text shadow", {[](T& t) {
             t.label->enableShadow({0, 0, 0, 200}, {3, -3});
         }}},
        {"button pressed and let go",
         {[](T&) {
              // Presses the button in its middle. The next step lifts the finger at 0,0, far
              // outside, so the picture goes back without a click.
              Director::get().touchBegan(0, {900, 500});
          },
          [](T&) {
              Director::get().touchEnded(0, {0, 0});
          }}},
        {"button disabled", {[](T& t) { t.button->setTouchEnabled(false); }}},
        {"line added", {[](T& t) {
             t.lines->drawSegment({0, 0}, {-40, 10}, 4, {0, 1, 0, 1});
         }}},
        {"lines cleared", {[](T& t) { t.lines->clear(); }}},
        {"a cover hides what is behind it, which moves, then it goes",
         {[](T& t) { t.addCover(); }, [](T& t) { t.root()->setPosition(0.25f, 0); },
          [](T& t) { t.cover->setVisible(false); }}},
        {"a picture behind a cover moves twice, then the cover goes",
         {[](T& t) { t.addCover(); },
          {[](T& t) { t.inner->setPosition(30, 30); }, false},
          {[](T& t) { t.inner->setPosition(60, 10); }, false},
          [](T& t) { t.cover->setVisible(false); }}},
        {"an action moves a picture", {[](T& t) {
             // Half a second long, so after the 0.1 s wait the picture is about 20 of its 100
             // units along and still on its way.
             t.piece->runAction(act::moveBy(0.5f, {100, 0}));
         }}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // a new scene for each case
        // Two builds before the change: the first fills what the nodes remember and the second
        // draws from it, so the change meets a tree that has come to rest.
        kept();
        kept();
        for (size_t s = 0; s < c.steps.size(); ++s) {
            SCOPED_TRACE("step " + std::to_string(s + 1));
            std::vector<DrawCmd> before = fresh();
            c.steps[s].change(*this);
            wait(0.1);
            std::vector<DrawCmd> now = fresh();
            EXPECT_EQ(difference(kept(), now), "");
            // The build before this one may have drawn the changed node anew; this one shows that
            // what it stored on the way is right as well.
            EXPECT_EQ(difference(kept(), now), "") << "and in the frame after";
            if (c.steps[s].shows) {
                EXPECT_NE(before, now) << "the change shows";
            }
        }
    }
}

// What stays the same is not drawn again: a still node's quads are copied,
// and a subtree parked off screen is not walked at all, until it moves.
TEST_F(KeptWalkTest, StillNodesAreNotAskedToDrawAgain) {
    auto* seen = makeNode<CountingNode>();
    group->addChild(seen);
    auto* parked = makeNode<CountingNode>();
    Node* away = Node::create();
    away->setPosition(-5000, 0);
    away->addChild(parked);
    layer->addChild(away);
    // Three builds cost each counter one draw. The parked one is asked once too, as nothing is
    // known of it before the first build.
    for (int i = 0; i < 3; ++i) kept();
    EXPECT_EQ(seen->draws, 1);
    EXPECT_EQ(parked->draws, 1);
    group->setPosition(310, 300);
    kept();
    EXPECT_EQ(seen->draws, 2) << "its parent moved";
    EXPECT_EQ(parked->draws, 1);
    away->setPosition(0, 0);
    kept();
    EXPECT_EQ(parked->draws, 2) << "back on the screen";
    fresh();
    // The count of 3 also shows that the build for `away` left this still node alone: it stood at
    // 2 after its own parent moved, and only the fresh walk adds one.
    EXPECT_EQ(seen->draws, 3) << "a walk that keeps nothing draws everything";
}
