// Draw cost on the desktop renderer, in an off-screen window (OpenGL on
// llvmpipe unless a GPU is there): 2,000 transformed sprites through the
// renderer, the same quads as one raw SDL_RenderGeometry call (the floor),
// and the heaviest scene of the game. Each frame ends with a one-pixel read
// back so the time includes the drawing itself, not just queueing it.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "platform/sdl/sdl_renderer.h"

#ifdef PEBBLEWICK_HAVE_GAME
#include "app/SceneRegistry.h"
#endif

namespace {

SDL_Window* g_window = nullptr;
SDL_Renderer* g_sdl = nullptr;
std::unique_ptr<sdlrt::SdlRenderer> g_renderer;

// The read makes SDL carry out its queued commands and waits for the pixel. The pitch of 4 is one
// ARGB8888 pixel, and DoNotOptimize keeps the value in use.
void syncGpu() {
    uint32_t px = 0;
    SDL_Rect r{0, 0, 1, 1};
    SDL_RenderReadPixels(g_sdl, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    benchmark::DoNotOptimize(px);
}

// Resets the director first, so that each benchmark starts from its own scene. Callers add their
// sprites to the layer after it is already running.
eng::Layer* freshScene() {
    eng::Director& d = eng::Director::get();
    d.reset();
    eng::Layer* layer = eng::makeNode<eng::Layer>();
    d.runWithScene(eng::Scene::createWithLayer(layer));
    return layer;
}

// 2,000 sprites of about 32 px, each rotated, scaled unevenly, tinted and
// half of them in a parent that is itself turned; `pictures` textures.
void addSprites(eng::Layer* layer, int pictures) {
    const char* files[] = {"L28_Circle_1.png", "L28_Circle_2.png", "L28_Circle_3.png", "L28_Circle_4.png"};
    // A fixed seed gives each benchmark the same sequence of random values, so their sprites match
    // and the times can be compared.
    eng::randomSource().reseed(7);
    eng::Node* turned = eng::Node::create();
    turned->setPosition(568, 320);
    turned->setRotation(10);
    layer->addChild(turned);
    for (int i = 0; i < 2000; ++i) {
        eng::Sprite* s = eng::Sprite::create(files[i % pictures]);
        eng::Size cs = s->getContentSize();
        // Brings a picture to 32 px wide before the random factors: one 128 px wide gets 0.25. A
        // width of 0 would divide by zero, so it gets 1.
        float base = cs.width > 0 ? 32.f / cs.width : 1.f;
        s->setScale(base * (0.7f + 0.6f * eng::random01()), base * (0.7f + 0.6f * eng::random01()));
        s->setRotation(360 * eng::random01());
        s->setColor({255, uint8_t(128 + eng::random32() % 128), uint8_t(128 + eng::random32() % 128)});
        s->setOpacity(uint8_t(160 + eng::random32() % 96));
        eng::Vec2 p{1136 * eng::random01(), 640 * eng::random01()};
        if (i % 2) {
            // Positions inside `turned` count from its place at (568, 320), so that offset comes
            // off: p = (600, 300) becomes (32, -20), which the parent then turns by 10 degrees.
            s->setPosition(p - eng::Vec2{568, 320});
            turned->addChild(s);
        } else {
            s->setPosition(p);
            layer->addChild(s);
        }
    }
}

void reportCalls(benchmark::State& state) {
    state.counters["draw_calls"] = g_renderer->stats().drawCalls;
    state.counters["quads"] = g_renderer->stats().quads;
}

// Arguments: how many different pictures, and whether pictures share atlas pages.
void BM_Sprites2000_Renderer(benchmark::State& state) {
    // A renderer of its own, so that pictures packed before do not count.
    sdlrt::SdlRenderer renderer(g_sdl);
    renderer.textures().setAtlas(state.range(1) != 0);
    eng::Director& d = eng::Director::get();
    addSprites(freshScene(), int(state.range(0)));
    d.setRenderer(&renderer);
    for (auto _ : state) {
        d.mainLoop(1.f / 60.f);
        syncGpu();
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["quads"] = renderer.stats().quads;
    d.reset();
    d.textures().clear();
    // The local renderer is gone when this function returns, so the director has to point at the
    // lasting one again.
    d.setRenderer(g_renderer.get());
}
BENCHMARK(BM_Sprites2000_Renderer)
    ->ArgNames({"pictures", "atlas"})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond);

// The engine's half alone: flattening the scene graph into quads.
void BM_Sprites2000_BuildFrameOnly(benchmark::State& state) {
    addSprites(freshScene(), 1);
    eng::RenderContext ctx;
    for (auto _ : state) {
        eng::Director::get().buildFrame(ctx);
        benchmark::DoNotOptimize(ctx.cmds.data());
    }
    state.counters["quads"] = double(ctx.cmds.size());
}
BENCHMARK(BM_Sprites2000_BuildFrameOnly)->Unit(benchmark::kMillisecond);

// The floor: the very same quads, already as SDL vertices, in one call.
void BM_Sprites2000_RawGeometry(benchmark::State& state) {
    addSprites(freshScene(), 1);
    eng::RenderContext ctx;
    eng::Director::get().buildFrame(ctx);
    // One binding serves all the quads because addSprites was given a single picture, so the first
    // command's texture is everyone's.
    sdlrt::TextureStore::Binding bound = g_renderer->textures().bind(ctx.cmds.front().texture);
    SDL_Texture* tex = g_renderer->sdlTexture(ctx.cmds.front().texture);
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (const eng::DrawCmd& c : ctx.cmds) {
        // Index of this quad's first corner. The engine's y runs up and SDL's down, hence 640 - y
        // below, and the texture coordinates are moved into the part of the page that the binding
        // names.
        int base = int(v.size());
        for (const eng::Vertex& q : c.quad)
            v.push_back({{q.x, 640.f - q.y},
                         {q.color.r, q.color.g, q.color.b, q.color.a},
                         {bound.u0 + q.u * bound.su, bound.v0 + q.v * bound.sv}});
        // Two triangles share the diagonal from corner 0 to corner 2: the second quad has base 4
        // and adds 4, 5, 6, 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(base + i);
    }
    // SDL_RenderGeometry takes the blend mode from the texture, so it is set here rather than on
    // the renderer.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(g_sdl, 0, 0, 0, 255);
        SDL_RenderClear(g_sdl);
        SDL_RenderGeometry(g_sdl, tex, v.data(), int(v.size()), idx.data(), int(idx.size()));
        syncGpu();
    }
    state.counters["draw_calls"] = 1;
    state.counters["quads"] = double(ctx.cmds.size());
}
BENCHMARK(BM_Sprites2000_RawGeometry)->Unit(benchmark::kMillisecond);

#ifdef PEBBLEWICK_HAVE_GAME
// The scene of the game with the most quads two seconds after it starts.
std::string heaviestScene(size_t* quads) {
    std::string best;
    *quads = 0;
    eng::Director& d = eng::Director::get();
    for (const std::string& name : game::sceneNames()) {
        d.reset();
        eng::randomSource().reseed(1);
        eng::Scene* s = game::createSceneByName(name);
        if (!s) continue;
        d.runWithScene(s);
        for (int i = 0; i < 120; ++i) d.mainLoop(1.f / 60.f);
        eng::RenderContext ctx;
        d.buildFrame(ctx);
        // Strictly more, so the first of equal scenes wins and a scene without quads is never
        // chosen; with none chosen the name stays empty.
        if (ctx.cmds.size() > *quads) {
            *quads = ctx.cmds.size();
            best = name;
        }
    }
    return best;
}

// The search plays every scene that can be built and is repeated whenever the library calls this
// function with a new iteration count, but it runs before the timed loop and so stays out of the
// result.
void BM_HeaviestScene(benchmark::State& state) {
    size_t quads = 0;
    std::string name = heaviestScene(&quads);
    if (name.empty()) {
        state.SkipWithError("no scene could be built");
        return;
    }
    eng::Director& d = eng::Director::get();
    d.reset();
    // Same seed and same 120 frames (2 s) as in heaviestScene, so the scene is brought to the
    // point where its quads were counted.
    eng::randomSource().reseed(1);
    d.runWithScene(game::createSceneByName(name));
    for (int i = 0; i < 120; ++i) d.mainLoop(1.f / 60.f);
    for (auto _ : state) {
        d.mainLoop(1.f / 60.f);
        syncGpu();
    }
    state.SetLabel(name);
    reportCalls(state);
}
BENCHMARK(BM_HeaviestScene)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a driver already chosen in the environment. The video driver must
    // be set before SDL_Init, which picks it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_bench: SDL cannot start: %s\n", SDL_GetError());
        return 1;
    }
    g_window = SDL_CreateWindow("bench", 0, 0, 1136, 640, 0);
    // Without a window no renderer is tried, so one check below covers both failures.
    g_sdl =
        g_window ? SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (!g_sdl) {
        std::fprintf(stderr, "sdl_bench: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(g_sdl, &info);
    benchmark::AddCustomContext("renderer", info.name);
    benchmark::AddCustomContext("video_driver", SDL_GetCurrentVideoDriver());
    g_renderer = std::make_unique<sdlrt::SdlRenderer>(g_sdl);
    eng::Director& d = eng::Director::get();
    d.textures().setKeepPixels(true);
    d.setRenderer(g_renderer.get());
    d.setView(std::make_unique<eng::View>("bench"));
    eng::setLogSink([](eng::LogLevel l, const std::string& tag, const std::string& text) {
        if (l == eng::LogLevel::Error) std::fprintf(stderr, "%s: %s\n", tag.c_str(), text.c_str());
    });

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The order matters: scene and textures go while the renderer still exists, the director lets
    // go of it before it is deleted, and it is deleted before the SDL renderer, whose destruction
    // also frees its textures.
    d.reset();
    d.textures().clear();
    d.setRenderer(nullptr);
    g_renderer.reset();
    SDL_DestroyRenderer(g_sdl);
    SDL_DestroyWindow(g_window);
    SDL_Quit();
    return 0;
}
