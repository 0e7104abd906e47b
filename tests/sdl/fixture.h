// An off-screen SDL window (real OpenGL on llvmpipe, no X server needed)
// with one of the desktop renderers installed in the director (the test's
// parameter: "gl" for OpenGL ES 2, "sdl" for SDL's renderer), and helpers to
// read back what was drawn.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/sdl_renderer.h"

// Gives each test a window, a renderer and a running scene, and turns what was drawn into colours
// that can be compared. A test adds nodes to layer, calls draw() for a frame and its pixels, picks
// a colour with at() and checks it with near(). Test pictures are written and read back in the
// same 32-bit ARGB layout. The director is shared by all tests, so it is reset both before and
// after each one.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline std::ostream& operator<<(std::ostream& o, const Rgba& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Expects 32-bit ARGB pixels and a point inside the surface. The pitch counts bytes, so the row is
// found on a byte pointer before the cast. 0x80FF4010 reads as r 255, g 64, b 16, a 128.
inline Rgba pixelAt(SDL_Surface* s, int x, int y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    uint32_t p = row[x];
    return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff), int(p >> 24)};
}

// Colours compared channel by channel within `tol` (filtering and rounding).
inline ::testing::AssertionResult near(Rgba got, Rgba want, int tol = 6, bool alpha = false) {
    // The limit itself still passes: with a tolerance of 6, 100 against 106 is near and 107 is
    // not. Alpha is compared only when asked for.
    auto off = [tol](int a, int b) { return a - b > tol || b - a > tol; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || (alpha && off(got.a, want.a)))
        return ::testing::AssertionFailure() << "got " << got << ", want " << want;
    return ::testing::AssertionSuccess();
}

class WindowTest : public ::testing::TestWithParam<std::string> {
protected:
    int winW = 1136, winH = 640;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<sdlrt::ScreenRenderer> renderer;
    eng::Layer* layer = nullptr;
    eng::Scene* scene = nullptr;
    // Keeps the pictures made by picture() alive while sprites use them; a test may drop one early
    // to see what happens without it.
    std::vector<std::unique_ptr<eng::Texture>> ownTextures;

    void open(int w, int h) {
        winW = w;
        winH = h;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Read when SDL creates its renderer, so it has to be set before that.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        // GL attributes last for the whole process and would carry over from the test before. They
        // take effect when the window is made, so the context is requested first.
        SDL_GL_ResetAttributes();
        if (GetParam() == "gl") {
            sdlrt::GlRenderer::requestContext();
            window = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_OPENGL);
            ASSERT_NE(window, nullptr) << SDL_GetError();
            std::string why;
            renderer = sdlrt::GlRenderer::create(window, why);
            ASSERT_NE(renderer, nullptr) << why;
        } else {
            window = SDL_CreateWindow("test", 0, 0, w, h, 0);
            ASSERT_NE(window, nullptr) << SDL_GetError();
            sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
            ASSERT_NE(sdl, nullptr) << SDL_GetError();
            renderer = std::make_unique<sdlrt::SdlRenderer>(sdl);
        }
        eng::Director& d = eng::Director::get();
        d.reset();
        d.textures().setKeepPixels(true);
        d.setRenderer(renderer.get());
        d.setView(std::make_unique<eng::View>("test"));
        d.getView()->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::ExactFit);
        layer = eng::makeNode<eng::Layer>();
        scene = eng::Scene::createWithLayer(layer);
        d.runWithScene(scene);
    }
    void SetUp() override { open(1136, 640); }
    // Runs even when open() failed half way, hence the null checks. Nodes go before the textures
    // they show, and the director lets go of the renderer before it is destroyed; the SDL renderer
    // and window it was built on go last.
    void TearDown() override {
        eng::Director& d = eng::Director::get();
        d.reset();
        ownTextures.clear();
        d.textures().clear();
        d.setRenderer(nullptr);
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // A picture of w x h whose pixels come from `fn(x, y)` (y = 0 is the top row).
    template <class Fn>
    eng::Texture* picture(int w, int h, Fn fn) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x) {
                Rgba c = fn(x, y);
                // Each channel must be 0 to 255, or it would spill into its neighbours.
                row[x] = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
            }
        }
        auto t = std::make_unique<eng::Texture>(eng::TextureKind::Image, "test picture", w, h);
        t->setSurface(s);
        ownTextures.push_back(std::move(t));
        // The texture lives on the heap, so this pointer stays good when the vector grows.
        return ownTextures.back().get();
    }
    eng::Texture* solid(int w, int h, Rgba c) {
        return picture(w, h, [c](int, int) { return c; });
    }
    // One frame drawn, then the window read back.
    struct Shot {
        SDL_Surface* s = nullptr;
        ~Shot() {
            if (s) SDL_FreeSurface(s);
        }
    };
    std::unique_ptr<Shot> draw() {
        // A step of zero seconds draws the scene without moving time on.
        eng::Director::get().mainLoop(0.f);
        auto shot = std::make_unique<Shot>();
        shot->s = renderer->readPixels();
        return shot;
    }
    // The window pixel that shows design point p.
    Rgba at(const Shot& shot, eng::Vec2 p) const {
        // Design points have y going up and pixels have it going down. In a 568 x 320 window,
        // (300, 300) becomes pixel (150, 170). The clamp keeps edge points inside: y = 0 gives row
        // 320, which becomes 319.
        int x = int(p.x * winW / 1136.f);
        int y = int((640.f - p.y) * winH / 640.f);
        x = std::min(std::max(x, 0), winW - 1);
        y = std::min(std::max(y, 0), winH - 1);
        return pixelAt(shot.s, x, y);
    }
};
