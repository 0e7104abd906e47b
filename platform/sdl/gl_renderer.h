// The frame's quads drawn with OpenGL ES 2.0, the subset that every Android
// device and WebGL 1 have: one shader pair; every quad of a frame, those
// drawn into canvases included, is written once into one interleaved vertex
// buffer that is uploaded once; the index buffer is made once; a new draw
// call starts only where the texture, the blend function or the canvas
// changes.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/screen_renderer.h"

namespace sdlrt {

class GlRenderer : public ScreenRenderer {
public:
    // How far past each edge of the window its viewport reaches, in
    // pixels (so that a quad crossing the edge is not clipped, see drawFrame).
    static constexpr int kViewportMargin = 64;

    // Asks SDL for OpenGL ES 2.0 on the windows opened from now on (open
    // them with SDL_WINDOW_OPENGL).
    static void requestContext();
    // Makes the context on `window` and the renderer on it; nullptr, with
    // the reason in `why`, when ES 2 drawing cannot start there.
    static std::unique_ptr<GlRenderer> create(SDL_Window* window, std::string& why, eng::Size design = {1136, 640});
    ~GlRenderer() override;

    const char* name() const override { return "gl"; }
    SDL_Point outputSize() const override;
    void present() override {
        if (!lost_) SDL_GL_SwapWindow(window_);
    }
    void finish() override;
    SDL_Surface* readPixels() override;
    SDL_Surface* readCanvas(const eng::Texture* target) override;
    // The context is destroyed.
    void loseDeviceForTest() override;

    struct Functions;  // the GL entry points, looked up once

private:
    GlRenderer(SDL_Window* w, eng::Size design);
    bool init(std::string& why);
    // In the current context: the GL entry points, then the shader pair, the
    // buffers and the drawing state.
    bool start(std::string& why);
    void deleteObjects();

    void drawFrame(const std::vector<eng::RenderTexture*>& targets, const eng::RenderContext& frame,
                   float fadeAlpha) override;
    bool restartDevice(bool wasLost) override;
    // A new context, made current.
    void reopenForTest() override;

    uint32_t pixelFormat() const override { return SDL_PIXELFORMAT_RGBA32; }
    int maxTextureSize() const override { return maxTexture_; }
    bool pagesCanGrow() const override { return true; }
    Handle makePage(int w, int h) override;
    Handle growPage(Handle old, int oldW, int oldH, int w, int h) override;
    bool upload(Handle page, int x, int y, int w, int h, const void* pixels) override;
    bool copy(Handle from, int fx, int fy, Handle to, int tx, int ty, int w, int h) override;
    Handle makeTexture(SDL_Surface* s) override;
    Handle makeTarget(int w, int h) override;
    void destroy(Handle t) override;
    unsigned newTexture(int w, int h, const void* pixels);

    // One step of the frame, in order: a canvas or the window becomes the
    // output, it is cleared, or a run of quads is drawn.
    struct Step {
        enum Kind { Canvas, Window, Clear, Draw } kind = Draw;
        explicit Step(Kind k) : kind(k) {}
        unsigned fbo = 0, tex = 0;
        int w = 0, h = 0;
        eng::Color4F clear;
        BlendFactors blend{};
        int first = 0, quads = 0;
    };
    // Every quad of the frame into the vertex buffer, and the steps.
    void gather(const std::vector<eng::RenderTexture*>& targets, const eng::RenderContext& frame, float fadeAlpha);
    void addQuads(const std::vector<eng::DrawCmd>& cmds);
    void drawQuads(int first, int quads);
    SDL_Surface* readBack(unsigned fbo, int w, int h, bool flip);

    SDL_Window* window_;
    eng::Size design_;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<Functions> gl_;
    unsigned program_ = 0, ibo_ = 0, white_ = 0;
    unsigned vbos_[3] = {};  // the frame's vertices, in turn
    size_t vboBytes_[3] = {};
    size_t next_ = 0;
    int projLoc_ = -1, maxTexture_ = 0;
    int maxViewport_[2] = {};
    int pointerBase_ = -1;                         // the quad the vertex attributes start at
    std::unordered_map<unsigned, unsigned> fbos_;  // canvas texture to its framebuffer
    std::vector<eng::Vertex> verts_;               // the frame's vertices, grown when needed, never shrunk
    int used_ = 0;                                 // quads written this frame
    std::vector<Step> steps_;
    std::vector<eng::DrawCmd> fade_;
    bool moved_ = false;  // a texture went or a page grew while the frame was gathered
    // A software driver that keeps what a finished batch used until it
    // takes the batch up again: one batch at a time (see drawFrame).
    bool softwareBatches_ = false;
};

}  // namespace sdlrt
