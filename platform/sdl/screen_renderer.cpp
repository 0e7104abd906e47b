/*
 * Turns an engine frame into calls on the renderer's own drawFrame(), and carries the canvases
 * across texture loss and device loss. The texture store and the canvas history are kept in step
 * here: what a canvas was given is recorded first, drawn next, and folded into pixels once its
 * record grows too long or a picture it shows goes. The lost_ flag gates the GPU work of frames
 * and folds until deviceReset() succeeds.
 */
#include "platform/sdl/screen_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>

#include "engine/log.h"

namespace sdlrt {

BlendFactors blendFactors(eng::BlendFunc b) {
    if (b == eng::BlendFunc::additive()) return {eng::kSrcAlpha, eng::kOne, eng::kZero, eng::kOne};
    int srcA = b.src == eng::kSrcAlpha ? eng::kOne : b.src;
    return {b.src, b.dst, srcA, b.dst};
}

// Adding 0.5 before the cast, which truncates, rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t toByte(float f) { return uint8_t(std::clamp(f, 0.f, 1.f) * 255.f + 0.5f); }

eng::DrawCmd fadeQuad(eng::Size design, float alpha) {
    eng::DrawCmd fade;
    eng::Color4B black{0, 0, 0, toByte(alpha)};
    fade.quad = {eng::Vertex{0, 0, 0, 1, black}, eng::Vertex{design.width, 0, 1, 1, black},
                 eng::Vertex{design.width, design.height, 1, 0, black}, eng::Vertex{0, design.height, 0, 0, black}};
    fade.blend = eng::BlendFunc::normal();
    return fade;
}

void ScreenRenderer::renderFrame(const std::vector<eng::RenderTexture*>& targets, const eng::RenderContext& frame,
                                 float fadeAlpha) {
    // Recorded before the lost_ test, so that replayAll() can later draw what came in during a
    // loss.
    canvases_.record(targets);
    if (lost_) return;
    store_.beginFrame();
    drawFrame(targets, frame, fadeAlpha);
    // A replay's pixel copies are not needed on the GPU until the next one.
    for (uint64_t copy : canvases_.drawn()) store_.textureDestroyed(copy);
    for (const eng::Texture* canvas : canvases_.tooLong()) canvases_.fold(canvas, readCanvas(canvas));
}

void ScreenRenderer::textureDestroyed(uint64_t id) {
    store_.textureDestroyed(id);
    // A canvas that shows this picture keeps what it drew as pixels.
    if (!lost_)
        for (const eng::Texture* canvas : canvases_.drawing(id)) canvases_.fold(canvas, readCanvas(canvas));
    // Comes after the loop, which still needs the history to say which canvases show this picture.
    canvases_.textureGone(id);
}

void ScreenRenderer::contextLost() {
    if (lost_) return;
    lost_ = true;
    eng::logInfo("render", "the graphics context is lost: nothing is drawn until it is back");
}

bool ScreenRenderer::deviceReset() {
    eng::logInfo("render", "the graphics device was reset: every texture is made again");
    bool ok = restartDevice(lost_);
    // Set only after restartDevice() has been given the old value; a failure leaves it true, so
    // the next reset passes wasLost as true.
    lost_ = !ok;
    if (ok)
        canvases_.replayAll();
    else
        eng::logError("render", "drawing cannot start again after the graphics device was reset");
    return ok;
}

void ScreenRenderer::bringDeviceBackForTest() {
    reopenForTest();
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
}

bool ScreenRenderer::savePng(const std::string& path) {
    SDL_Surface* s = readPixels();
    if (!s) return false;
    // The window has no use for alpha: a screenshot is opaque.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    std::string part = path + ".part";
    // Each step runs only if the one before succeeded, so `path` is replaced only by a completely
    // written picture.
    bool ok = rgb && IMG_SavePNG(rgb, part.c_str()) == 0 && std::rename(part.c_str(), path.c_str()) == 0;
    if (rgb) SDL_FreeSurface(rgb);
    if (!ok) std::remove(part.c_str());
    if (ok)
        eng::logInfo("screenshot", "frame written to " + path);
    else
        eng::logError("screenshot", "cannot write " + path + ": " + IMG_GetError());
    return ok;
}

}  // namespace sdlrt
