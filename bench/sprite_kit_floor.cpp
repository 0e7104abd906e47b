// The floor for any OpenGL ES 2 renderer under the sprite bench kit: the
// kit's scene with no engine at all, its quads computed straight into one
// vertex buffer (the layout our renderer uses), uploaded once and drawn with
// one call a frame, through a viewport that reaches past the window's edges
// and with the heap set up as our desktop runtime does. What this costs on
// the main thread is what the GL driver alone asks for four vertices and two
// triangles a sprite.
//
//   sprite_kit_floor --n N --tex PATH
#include <SDL.h>
#include <SDL_image.h>
// Selects the OpenGL ES 2 declarations that SDL carries itself instead of the system's headers, so
// it must come before the include.
#define SDL_USE_BUILTIN_OPENGL_DEFINITIONS 1
#include <SDL_opengles2.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/sdl_runtime.h"
#include "scene.hpp"

namespace {

// One corner, 20 bytes: 16 for position and texture coordinates, which the shader takes as a
// single vec4, then 4 for the colour. The attribute pointers in main rely on this order.
struct Vert {
    float x, y, u, v;
    uint8_t rgba[4];
};

// Fetches a GL function from the driver at run time. Used only once a context is current, which
// some platforms need for the lookup.
template <class T>
T gl(const char* name) {
    return reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
}

}  // namespace

int main(int argc, char** argv) {
    bench::Options opt = bench::parse_args(argc, argv);
    // Comes before SDL and the vertex arrays so that their memory is already taken under this
    // setup.
    sdlrt::useFrameAllocator();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // SDL reads these attributes when the window and context are created, so later changes would
    // not affect them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* win = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, bench::kWidth,
                                       bench::kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!ctx) {
        std::fprintf(stderr, "sprite_kit_floor: no OpenGL ES 2 context: %s\n", SDL_GetError());
        return 1;
    }
    // No waiting for the display's refresh, which would otherwise hide the cost of a frame.
    SDL_GL_SetSwapInterval(0);
    auto createShader = gl<PFNGLCREATESHADERPROC>("glCreateShader");
    auto shaderSource = gl<PFNGLSHADERSOURCEPROC>("glShaderSource");
    auto compileShader = gl<PFNGLCOMPILESHADERPROC>("glCompileShader");
    auto createProgram = gl<PFNGLCREATEPROGRAMPROC>("glCreateProgram");
    auto attachShader = gl<PFNGLATTACHSHADERPROC>("glAttachShader");
    auto bindAttribLocation = gl<PFNGLBINDATTRIBLOCATIONPROC>("glBindAttribLocation");
    auto linkProgram = gl<PFNGLLINKPROGRAMPROC>("glLinkProgram");
    auto useProgram = gl<PFNGLUSEPROGRAMPROC>("glUseProgram");
    auto uniformLocation = gl<PFNGLGETUNIFORMLOCATIONPROC>("glGetUniformLocation");
    auto uniform4f = gl<PFNGLUNIFORM4FPROC>("glUniform4f");
    auto genBuffers = gl<PFNGLGENBUFFERSPROC>("glGenBuffers");
    auto bindBuffer = gl<PFNGLBINDBUFFERPROC>("glBindBuffer");
    auto bufferData = gl<PFNGLBUFFERDATAPROC>("glBufferData");
    auto bufferSubData = gl<PFNGLBUFFERSUBDATAPROC>("glBufferSubData");
    auto enableAttrib = gl<PFNGLENABLEVERTEXATTRIBARRAYPROC>("glEnableVertexAttribArray");
    auto attribPointer = gl<PFNGLVERTEXATTRIBPOINTERPROC>("glVertexAttribPointer");
    auto genTextures = gl<PFNGLGENTEXTURESPROC>("glGenTextures");
    auto bindTexture = gl<PFNGLBINDTEXTUREPROC>("glBindTexture");
    auto texParameteri = gl<PFNGLTEXPARAMETERIPROC>("glTexParameteri");
    auto texImage2D = gl<PFNGLTEXIMAGE2DPROC>("glTexImage2D");
    auto enable = gl<PFNGLENABLEPROC>("glEnable");
    auto blendFunc = gl<PFNGLBLENDFUNCPROC>("glBlendFunc");
    auto viewport = gl<PFNGLVIEWPORTPROC>("glViewport");
    auto clearColor = gl<PFNGLCLEARCOLORPROC>("glClearColor");
    auto clear = gl<PFNGLCLEARPROC>("glClear");
    auto drawElements = gl<PFNGLDRAWELEMENTSPROC>("glDrawElements");

    const char* vs =
        "attribute vec4 a_posUv; attribute vec4 a_color; uniform vec4 u_proj; varying vec2 v_uv; varying vec4 "
        "v_color;\n"
        "void main() { v_uv = a_posUv.zw; v_color = a_color; gl_Position = vec4(a_posUv.xy * u_proj.xy + u_proj.zw, "
        "0.0, 1.0); }\n";
    const char* fs =
        "precision highp float; uniform sampler2D u_tex; varying vec2 v_uv; varying vec4 v_color;\n"
        "void main() { gl_FragColor = texture2D(u_tex, v_uv) * v_color; }\n";
    GLuint program = createProgram();
    for (auto [kind, src] : {std::pair{GLenum(GL_VERTEX_SHADER), vs}, std::pair{GLenum(GL_FRAGMENT_SHADER), fs}}) {
        GLuint sh = createShader(kind);
        shaderSource(sh, 1, &src, nullptr);
        compileShader(sh);
        attachShader(program, sh);
    }
    // Locations take effect at link time, so they are bound before linkProgram; 0 and 1 are the
    // numbers used for the attribute pointers below.
    bindAttribLocation(program, 0, "a_posUv");
    bindAttribLocation(program, 1, "a_color");
    linkProgram(program);
    // uniform4f writes to the program in use, so this has to precede it.
    useProgram(program);
    // The kit's y runs down the window; the viewport reaches past its edges
    // by the margin our renderer uses, the pixels landing where they would.
    const int m = sdlrt::GlRenderer::kViewportMargin;
    const float vw = float(bench::kWidth + 2 * m), vh = float(bench::kHeight + 2 * m);
    // Maps window pixels to clip space, flipping y. For x = 0 the result is 2m / vw - 1, which the
    // viewport starting at -m puts at -m + m = 0; y = 0 lands kHeight above the bottom, at the top
    // edge.
    uniform4f(uniformLocation(program, "u_proj"), 2.f / vw, -2.f / vh, 2.f * m / vw - 1.f, 1.f - 2.f * m / vh);

    SDL_Surface* loaded = IMG_Load(opt.tex.c_str());
    // RGBA32 means bytes in the order R, G, B, A on any machine, which is what GL_RGBA with
    // GL_UNSIGNED_BYTE reads.
    SDL_Surface* px = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (!px) {
        std::fprintf(stderr, "sprite_kit_floor: %s cannot be read: %s\n", opt.tex.c_str(), IMG_GetError());
        return 1;
    }
    GLuint tex = 0;
    genTextures(1, &tex);
    bindTexture(GL_TEXTURE_2D, tex);
    // The default minifying filter expects mipmaps, which are not made here, and plain ES 2
    // samples pictures whose sides are not powers of two only with edge clamping.
    texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, px->w, px->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px->pixels);
    enable(GL_BLEND);
    blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float hw = px->w * 0.5f, hh = px->h * 0.5f;

    const std::vector<bench::Sprite> sprites = bench::make_scene(opt.n);
    std::vector<Vert> verts(4 * sprites.size());
    std::vector<GLushort> idx(6 * sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
        const GLushort b = GLushort(4 * i),
                       q[6] = {b, GLushort(b + 1), GLushort(b + 2), b, GLushort(b + 2), GLushort(b + 3)};
        // Corners 0, 1, 2 and 0, 2, 3 form the two triangles; sprite 1 gets 4, 5, 6, 4, 6, 7.
        std::copy(q, q + 6, &idx[6 * i]);
    }
    GLuint buffers[2];
    genBuffers(2, buffers);
    bindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    bufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(GLushort)), idx.data(), GL_STATIC_DRAW);
    bindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    // Only reserves the space; the corners are sent each frame by bufferSubData, while the indices
    // never change and are uploaded once.
    bufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vert)), nullptr, GL_DYNAMIC_DRAW);
    enableAttrib(0);
    enableAttrib(1);
    // Each pointer remembers the buffer bound to GL_ARRAY_BUFFER at this moment, so buffers[0]
    // must be bound already. GL_TRUE on the next line turns colour bytes 0 to 255 into 0 to 1.
    attribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vert), nullptr);
    attribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vert), reinterpret_cast<const void*>(offsetof(Vert, rgba)));
    viewport(-m, -m, bench::kWidth + 2 * m, bench::kHeight + 2 * m);

    bench::Meter meter(opt);
    while (!meter.done()) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 1;
        const double t = meter.t();
        Vert* v = verts.data();
        for (const bench::Sprite& s : sprites) {
            const double rot = bench::rotation(s, t);
            const float c = float(std::cos(rot)), sn = float(std::sin(rot));
            const float ax = hw * float(bench::scale_x(s, t)), ay = hh * float(bench::scale_y(s, t));
            // (ux, uy) leads from the centre to the middle of the right edge, (vx, vy) to that of
            // the bottom edge. With hw = 16, scale 1 and no rotation u is (16, 0); at a quarter
            // turn it is (0, 16), down the window, so a growing angle turns clockwise.
            const float ux = ax * c, uy = ax * sn, vx = -ay * sn, vy = ay * c, x = float(s.x), y = float(s.y);
            // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
            const uint8_t r = uint8_t(s.r * 255 + 0.5), g = uint8_t(s.g * 255 + 0.5), b = uint8_t(s.b * 255 + 0.5),
                          a = uint8_t(s.a * 255 + 0.5);
            v[0] = {x - ux - vx, y - uy - vy, 0, 0, {r, g, b, a}};
            v[1] = {x + ux - vx, y + uy - vy, 1, 0, {r, g, b, a}};
            v[2] = {x + ux + vx, y + uy + vy, 1, 1, {r, g, b, a}};
            v[3] = {x - ux + vx, y - uy + vy, 0, 1, {r, g, b, a}};
            v += 4;
        }
        clearColor(26 / 255.f, 31 / 255.f, 38 / 255.f, 1.f);
        clear(GL_COLOR_BUFFER_BIT);
        bufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(verts.size() * sizeof(Vert)), verts.data());
        // nullptr is offset 0 in the index buffer, which is still bound from the setup.
        drawElements(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_SHORT, nullptr);
        SDL_GL_SwapWindow(win);
        meter.frame_done();
    }
    meter.print("raw-gles2");
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
