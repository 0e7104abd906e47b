// The game in the desktop runtime while the graphics device goes and comes
// back, as a phone's paused app or a browser's lost WebGL: the home scene,
// a matching question with a piece held under the finger, and a letter
// half traced look the same afterwards, pixel for pixel, and the game goes
// on answering the child's finger.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "autoplay/Autoplay.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/render_texture.h"
#include "platform/headless/inspect.h"
#include "platform/sdl/sdl_runtime.h"
#include "tests/sdl/mouse_event.h"

using eng::Vec2;

namespace {

struct Surface {
    SDL_Surface* s = nullptr;
    explicit Surface(SDL_Surface* p) : s(p) {}
    Surface(const Surface&) = delete;
    ~Surface() {
        if (s) SDL_FreeSurface(s);
    }
};

uint32_t pixel(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// Pixels (of the whole picture, or of `in`) that differ by more than one
// step in any channel; -1 when the two cannot be compared.
int differing(SDL_Surface* a, SDL_Surface* b, SDL_Rect in = {0, 0, 1 << 16, 1 << 16}) {
    if (!a || !b || a->w != b->w || a->h != b->h) return -1;
    int n = 0;
    for (int y = std::max(in.y, 0); y < std::min(in.y + in.h, a->h); ++y)
        for (int x = std::max(in.x, 0); x < std::min(in.x + in.w, a->w); ++x) {
            uint32_t p = pixel(a, x, y), q = pixel(b, x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                int d = int((p >> shift) & 0xff) - int((q >> shift) & 0xff);
                if (d > 1 || d < -1) {
                    ++n;
                    break;
                }
            }
        }
    return n;
}

class DeviceResetPlayTest : public ::testing::Test {
protected:
    sdlrt::Runtime rt;

    void SetUp() override {
        sdlrt::Options o;
        o.seeded = true;
        o.seed = 3;
        o.fixedStep = true;
        o.fast = true;
        o.vsync = false;
        game::nativeInit();
        ASSERT_TRUE(rt.init(o));
        ASSERT_STREQ(rt.renderer()->name(), "gl");
        game::resetSharedState();
        eng::Application* app = eng::Application::getInstance();
        ASSERT_TRUE(app && app->applicationDidFinishLaunching());
    }
    void TearDown() override { rt.shutdown(); }

    void play(double seconds) {
        for (long i = 0; i < std::lround(seconds * 60); ++i) ASSERT_TRUE(rt.step());
    }
    void open(const std::string& scene) {
        game::selectAsTheMenuWould(scene);
        eng::Scene* s = game::createSceneByName(scene);
        ASSERT_NE(s, nullptr);
        eng::Director::get().replaceScene(s, 0);
        play(3);
    }
    // The finger as SDL gives it: a mouse on a 1136 x 640 window.
    void finger(Uint32 type, Vec2 p) { rt.handleEvent(mouseEvent(type, int(p.x + 0.5f), int(640 - p.y + 0.5f))); }
    // The frame as it stands, drawn again without time going on.
    std::unique_ptr<Surface> still() {
        eng::Director::get().mainLoop(0.f);
        auto s = std::make_unique<Surface>(rt.renderer()->readPixels());
        rt.renderer()->present();
        return s;
    }
    // The device goes; frames go by with nothing drawn (and no time, so
    // that the picture after can be set against the one before); it comes
    // back the way SDL brings it back on a phone, through the event queue.
    void loseAndBringBack() {
        rt.renderer()->loseDeviceForTest();
        for (int i = 0; i < 3; ++i) rt.frame(0.f);
        EXPECT_EQ(Surface(rt.renderer()->readPixels()).s, nullptr) << "nothing is read from a lost context";
        rt.renderer()->bringDeviceBackForTest();
        SDL_Event e;
        while (SDL_PollEvent(&e)) rt.handleEvent(e);
        EXPECT_FALSE(rt.renderer()->lost());
    }
    void expectSameAfterLoss(const std::string& what) {
        auto before = still();
        ASSERT_NE(before->s, nullptr);
        loseAndBringBack();
        auto after = still();
        EXPECT_EQ(differing(before->s, after->s), 0) << what;
    }
};

eng::RenderTexture* canvasOf(eng::Node* scene) {
    eng::Layer* layer = headless::sceneLayer(scene);
    if (!layer) return nullptr;
    for (eng::Node* n : layer->getChildren())
        if (std::string(n->className()) == "RenderTexture") return static_cast<eng::RenderTexture*>(n);
    return nullptr;
}

}  // namespace

TEST_F(DeviceResetPlayTest, HomeAQuestionWithAPieceHeldAndAHalfTracedLetterLookTheSameAndPlayOn) {
    play(2.5);
    expectSameAfterLoss("the home scene");

    // A matching question, the left piece held half way to its place.
    open("Level_1_1");
    Vec2 piece{190.8f, 125}, place{568, 416.67f}, half = piece + (place - piece) * 0.5f;
    finger(SDL_MOUSEBUTTONDOWN, piece);
    for (int i = 1; i <= 10; ++i) {
        finger(SDL_MOUSEMOTION, piece + (half - piece) * (float(i) / 10));
        play(1 / 60.0);
    }
    expectSameAfterLoss("the question with a piece held");
    auto held = still();
    // The finger goes on and lets go: the piece leaves the spot it was
    // held at (into its place, or home again).
    for (int i = 1; i <= 10; ++i) {
        finger(SDL_MOUSEMOTION, half + (place - half) * (float(i) / 10));
        play(1 / 60.0);
    }
    finger(SDL_MOUSEBUTTONUP, place);
    play(1.5);
    auto later = still();
    // The piece hangs below the finger.
    SDL_Rect under{int(half.x) - 30, int(640 - half.y) + 10, 60, 40};
    EXPECT_GT(differing(held->s, later->s, under), under.w * under.h / 2)
        << "the piece answered the finger after the device came back";

    // Letter tracing: the first half of the first stroke traced.
    open("Level_3_1");
    eng::Node* scene = eng::Director::get().getRunningScene();
    const autoplay::Player* tracing = autoplay::playerFor("Level_3_1");
    ASSERT_NE(tracing, nullptr);
    std::optional<autoplay::Move> stroke = tracing->right(scene);
    ASSERT_TRUE(stroke && stroke->path.size() >= 4);
    const std::vector<Vec2>& path = stroke->path;
    size_t mid = path.size() / 2;
    finger(SDL_MOUSEBUTTONDOWN, path[0]);
    for (size_t i = 1; i < mid; ++i) {
        finger(SDL_MOUSEMOTION, path[i]);
        play(1 / 60.0);
    }
    eng::RenderTexture* canvas = canvasOf(scene);
    ASSERT_NE(canvas, nullptr);
    Surface traced(rt.renderer()->readCanvas(canvas->texture()));
    expectSameAfterLoss("the letter half traced");
    Surface kept(rt.renderer()->readCanvas(canvas->texture()));
    EXPECT_EQ(differing(traced.s, kept.s), 0) << "the traced part of the canvas is kept";
    // The rest of the stroke after the device came back finishes it: the
    // next stroke (or the finished letter) is what the child meets now.
    for (size_t i = mid; i < path.size(); ++i) {
        finger(SDL_MOUSEMOTION, path[i]);
        play(1 / 60.0);
    }
    finger(SDL_MOUSEBUTTONUP, path.back());
    play(0.5);
    std::optional<autoplay::Move> next = tracing->right(scene);
    // (Strokes may start at one point, as the two sides of an A do; they end apart.)
    EXPECT_TRUE(!next || next->path.back().x != path.back().x || next->path.back().y != path.back().y)
        << "the stroke was finished after the device came back";
}
