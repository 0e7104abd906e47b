// The graphics device lost and back (a phone's app paused and resumed, a
// browser's WebGL context lost and restored): nothing is drawn meanwhile,
// and afterwards the frame and every canvas look as they did, on both
// renderers. For OpenGL the context itself is destroyed and a new one made.
#include <functional>

#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/render_texture.h"
#include "tests/sdl/fixture.h"

using eng::Vec2;

namespace {

class DeviceResetTest : public WindowTest {
protected:
    // The device goes, frames go by, and it comes back the way SDL brings
    // it back on a phone: the reset is read from the event queue.
    void loseAndBringBack(int framesLost = 2, const std::function<void()>& meanwhile = {}) {
        renderer->loseDeviceForTest();
        EXPECT_TRUE(renderer->lost());
        for (int i = 0; i < framesLost; ++i) {
            if (meanwhile) meanwhile();
            eng::Director::get().mainLoop(0.f);
        }
        renderer->bringDeviceBackForTest();
        int resets = 0;
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_RENDER_DEVICE_RESET) resets += renderer->deviceReset() ? 1 : 0;
        EXPECT_EQ(resets, 1);
        EXPECT_FALSE(renderer->lost());
    }
    // Pixels of two pictures of the same size that differ by more than one step.
    static int differing(SDL_Surface* a, SDL_Surface* b) {
        if (!a || !b || a->w != b->w || a->h != b->h) return -1;
        int n = 0;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x) {
                Rgba p = pixelAt(a, x, y), q = pixelAt(b, x, y);
                n += !near(p, q, 1, true);
            }
        return n;
    }
    struct Canvas {
        SDL_Surface* s = nullptr;
        explicit Canvas(SDL_Surface* p) : s(p) {}
        ~Canvas() {
            if (s) SDL_FreeSurface(s);
        }
    };
    // A stamp of `tex` at canvas point `at`, with `blend`.
    void stamp(eng::RenderTexture* rt, eng::Texture* tex, Vec2 at, eng::BlendFunc blend) {
        eng::Sprite* s = eng::Sprite::createWithTexture(tex);
        s->setBlendFunc(blend);
        s->setPosition(rt->convertToWorldSpace(at));
        rt->begin();
        rt->drawNode(s);
        rt->end();
    }
};

INSTANTIATE_TEST_SUITE_P(Renderers, DeviceResetTest, ::testing::Values("gl", "sdl"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST_P(DeviceResetTest, TheFrameAndItsCanvasLookAsBeforeAndStampsMadeMeanwhileAreKept) {
    // A big picture of its own, a packed one, a label, a line, and a canvas
    // with a painted stamp and an erased hole in it.
    eng::Sprite* big = eng::Sprite::createWithTexture(picture(900, 500, [](int x, int y) {
        return Rgba{x % 256, y % 256, 128, 255};
    }));
    big->setPosition(568, 320);
    layer->addChild(big);
    eng::Sprite* small = eng::Sprite::createWithTexture(solid(40, 40, {20, 200, 90, 255}));
    small->setPosition(150, 560);
    layer->addChild(small);
    eng::Label* l = eng::Label::create("7 + 5", "ARLRDBD.ttf", 60);
    l->setPosition(900, 560);
    layer->addChild(l);
    eng::DrawNode* line = eng::DrawNode::create();
    line->setLineWidth(8);
    line->drawLine({100, 60}, {1000, 60}, {1, 1, 0, 1});
    layer->addChild(line);
    eng::RenderTexture* rt = eng::RenderTexture::create(200, 160);
    rt->setPosition(568, 320);
    layer->addChild(rt);
    rt->clear(0, 0, 1, 1);
    stamp(rt, solid(30, 30, {255, 255, 255, 160}), {50, 50}, eng::BlendFunc::normal());
    eng::Texture* brush = solid(24, 24, {255, 255, 255, 255});
    stamp(rt, brush, {140, 100}, {eng::kZero, eng::kZero});

    auto before = draw();
    Canvas canvasBefore(renderer->readCanvas(rt->texture()));
    ASSERT_NE(canvasBefore.s, nullptr);
    loseAndBringBack();
    auto after = draw();
    EXPECT_EQ(differing(before->s, after->s), 0) << "the frame as before";
    Canvas canvasAfter(renderer->readCanvas(rt->texture()));
    EXPECT_EQ(differing(canvasBefore.s, canvasAfter.s), 0) << "the canvas as before";

    // A stamp made while nothing can be drawn shows once the device is back.
    loseAndBringBack(3, [&] { stamp(rt, brush, {40, 120}, {eng::kZero, eng::kZero}); });
    draw();
    Canvas stamped(renderer->readCanvas(rt->texture()));
    ASSERT_NE(stamped.s, nullptr);
    EXPECT_EQ(pixelAt(stamped.s, 40, 160 - 120).a, 0) << "the hole erased while the device was lost";
    EXPECT_TRUE(near(pixelAt(stamped.s, 140, 160 - 100), {0, 0, 0, 0}, 0, true)) << "the hole before it";
    EXPECT_TRUE(near(pixelAt(stamped.s, 180, 150), {0, 0, 255, 255}, 0, true)) << "the blue untouched";
}

// Letter tracing's canvas is never cleared: it starts transparent over the
// letter, and so does the canvas made afresh for the replay.
TEST_P(DeviceResetTest, ANewCanvasStartsTransparentBeforeAndAfterTheReset) {
    eng::Sprite* bg = eng::Sprite::createWithTexture(solid(8, 8, {255, 255, 255, 255}));
    bg->setPosition(568, 320);
    bg->setScale(300);
    layer->addChild(bg);
    eng::RenderTexture* rt = eng::RenderTexture::create(1136, 640);
    rt->setPosition(568, 320);
    layer->addChild(rt);
    stamp(rt, solid(40, 40, {255, 0, 0, 255}), {100, 100}, eng::BlendFunc::normal());
    for (bool reset : {false, true}) {
        if (reset) loseAndBringBack();
        auto shot = draw();
        Canvas canvas(renderer->readCanvas(rt->texture()));
        ASSERT_NE(canvas.s, nullptr);
        int opaque = 0;
        for (int y = 0; y < canvas.s->h; y += 4)
            for (int x = 0; x < canvas.s->w; x += 4) opaque += pixelAt(canvas.s, x, y).a != 0;
        EXPECT_EQ(opaque, 10 * 10) << "only the stamp (sampled every fourth pixel), reset " << reset;
        EXPECT_TRUE(near(at(*shot, {100, 100}), {255, 0, 0})) << "reset " << reset;
        EXPECT_TRUE(near(at(*shot, {600, 400}), {255, 255, 255})) << "reset " << reset;
    }
}

TEST_P(DeviceResetTest, ALongHistoryOrOneWhosePictureWentBecomesACopyOfTheCanvas) {
    eng::RenderTexture* rt = eng::RenderTexture::create(300, 200);
    rt->setPosition(568, 320);
    layer->addChild(rt);
    rt->clear(1, 0.5f, 0, 1);
    // More stamps than a history keeps, in a pattern that would show any
    // that went missing.
    eng::Texture* brush = solid(4, 4, {255, 255, 255, 255});
    int stamps = int(sdlrt::CanvasHistory::kFoldQuads) + 50;
    for (int i = 0; i < stamps; ++i)
        stamp(rt, brush, {float(4 + (i * 7) % 292), float(4 + (i * 13) % 192)}, {eng::kZero, eng::kZero});
    draw();
    EXPECT_LE(renderer->canvases().quads(), 1u) << "folded into one copy of the pixels";
    Canvas before(renderer->readCanvas(rt->texture()));
    loseAndBringBack();
    draw();
    Canvas after(renderer->readCanvas(rt->texture()));
    EXPECT_EQ(differing(before.s, after.s), 0);

    // A stamp whose picture goes: the canvas keeps what it drew.
    stamp(rt, picture(10, 10, [](int, int) { return Rgba{255, 0, 255, 255}; }), {150, 100}, eng::BlendFunc::normal());
    draw();
    Canvas painted(renderer->readCanvas(rt->texture()));
    ownTextures.pop_back();
    loseAndBringBack();
    draw();
    Canvas kept(renderer->readCanvas(rt->texture()));
    EXPECT_EQ(differing(painted.s, kept.s), 0);
    EXPECT_TRUE(near(pixelAt(kept.s, 150, 100), {255, 0, 255, 255}, 0, true));

    // A clear starts the history afresh.
    rt->clear(0, 0, 0, 0);
    stamp(rt, brush, {10, 10}, eng::BlendFunc::normal());
    draw();
    EXPECT_EQ(renderer->canvases().quads(), 1u);
}

}  // namespace
