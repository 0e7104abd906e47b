#include <gtest/gtest.h>

#include "engine/action.h"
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
    wait(p->config().duration + p->config().life + p->config().lifeVar + 0.5);
    EXPECT_TRUE(layer->getChildren().empty());

    ParticleSystem* ambient = ParticleSystem::create("BG_Part.plist");
    layer->addChild(ambient);
    wait(5);
    EXPECT_TRUE(ambient->isActive());
    EXPECT_LE(ambient->particleCount(), ambient->config().maxParticles);
}

TEST_F(NodesTest, TheCanvasCapturesEachStampWhereItWasWhenDrawn) {
    RenderTexture* canvas = RenderTexture::create(1136, 640);
    canvas->setPosition(568, 320);
    layer->addChild(canvas);
    Sprite* brush = Sprite::create("brush.png");
    brush->setBlendFunc({kZero, kZero});
    canvas->clear(0, 0, 0, 0);
    canvas->begin();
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
    EXPECT_NEAR(ctx.cmds[0].quad[2].y - ctx.cmds[0].quad[1].y, 10, 1e-4);
    d->clear();
    Director::get().buildFrame(ctx);
    EXPECT_TRUE(ctx.cmds.empty());
}
