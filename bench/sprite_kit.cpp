// The sprite bench kit's scene drawn through our engine, for the kit's
// run.sh (OURS_CMD): N copies of the kit's texture, each centred on its
// place, turned, squeezed and tinted every frame exactly as the kit's own
// programs do, in the desktop runtime's window with vsync off. Prints the
// kit's result line.
//
//   sprite_kit --n N --tex PATH [--renderer gl|sdl] [--warmup W --frames F]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "platform/sdl/sdl_runtime.h"
#include "scene.hpp"

int main(int argc, char** argv) {
    // --renderer is ours; the rest is the kit's command line.
    std::string renderer = "gl";
    std::vector<char*> kitArgs;
    for (int i = 0; i < argc; ++i) {
        if (i + 1 < argc && std::string(argv[i]) == "--renderer") {
            renderer = argv[++i];
            continue;
        }
        kitArgs.push_back(argv[i]);
    }
    bench::Options opt = bench::parse_args(int(kitArgs.size()), kitArgs.data());

    sdlrt::Options o;
    o.width = bench::kWidth;
    o.height = bench::kHeight;
    o.vsync = false;
    o.renderer = renderer;
    o.title = "sprite-kit";
    sdlrt::Runtime rt;
    if (!rt.init(o)) return 1;
    eng::Director& d = eng::Director::get();
    d.setView(d.createView("sprite-kit"));
    d.getView()->setDesignResolutionSize(bench::kWidth, bench::kHeight, eng::ResolutionPolicy::ExactFit);

    SDL_Surface* pixels = IMG_Load(opt.tex.c_str());
    if (!pixels) {
        std::fprintf(stderr, "sprite_kit: %s cannot be read: %s\n", opt.tex.c_str(), IMG_GetError());
        return 1;
    }
    eng::Texture tex(eng::TextureKind::Image, opt.tex, pixels->w, pixels->h);
    tex.setSurface(pixels);

    eng::Layer* layer = eng::makeNode<eng::Layer>();
    const std::vector<bench::Sprite> scene = bench::make_scene(opt.n);
    std::vector<eng::Sprite*> sprites;
    sprites.reserve(scene.size());
    auto byte = [](double v) { return uint8_t(v * 255 + 0.5); };
    for (const bench::Sprite& s : scene) {
        eng::Sprite* sp = eng::Sprite::createWithTexture(&tex);
        // The kit's y runs down the window; ours runs up. Both turn clockwise on screen.
        sp->setPosition(float(s.x), float(bench::kHeight - s.y));
        sp->setColor({byte(s.r), byte(s.g), byte(s.b)});
        sp->setOpacity(byte(s.a));
        layer->addChild(sp);
        sprites.push_back(sp);
    }
    d.runWithScene(eng::Scene::createWithLayer(layer));
    rt.renderer()->setClearColor({26, 31, 38, 255});

    const char* impl = rt.renderer()->name() == std::string("gl") ? "pebblewick-gl" : "pebblewick-sdl";
    std::fprintf(stderr, "%s: %d sprites of %d px\n", impl, opt.n, pixels->w);
    bench::Meter meter(opt);
    constexpr double kDegrees = 360.0 / bench::kTwoPi;
    while (!meter.done()) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (!rt.handleEvent(e)) return 1;
        const double t = meter.t();
        for (size_t i = 0; i < scene.size(); ++i) {
            sprites[i]->setRotation(float(bench::rotation(scene[i], t) * kDegrees));
            sprites[i]->setScale(float(bench::scale_x(scene[i], t)), float(bench::scale_y(scene[i], t)));
        }
        rt.frame(float(bench::kDt));
        meter.frame_done();
    }
    meter.print(impl);
    d.reset();
    return 0;
}
