#include "platform/sdl/gl_renderer.h"

// SDL's own copy of the ES 2 declarations, the same on every platform (the
// entry points are looked up at run time, nothing links to a GL library).
#define SDL_USE_BUILTIN_OPENGL_DEFINITIONS 1
#include <SDL_opengles2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "engine/log.h"
#include "engine/render_texture.h"

namespace sdlrt {

// Only ES 2.0 calls: no vertex array objects, no mapped buffers, so that
// the same code runs on WebGL 1.
#define PW_GL_FUNCTIONS(X)                                       \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                     \
    X(PFNGLATTACHSHADERPROC, AttachShader)                       \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)           \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                           \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                 \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                         \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)             \
    X(PFNGLBUFFERDATAPROC, BufferData)                           \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                     \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)   \
    X(PFNGLCLEARPROC, Clear)                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor)                           \
    X(PFNGLCOLORMASKPROC, ColorMask)                             \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
    X(PFNGLCOPYTEXSUBIMAGE2DPROC, CopyTexSubImage2D)             \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                     \
    X(PFNGLCREATESHADERPROC, CreateShader)                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                     \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)           \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                     \
    X(PFNGLDELETESHADERPROC, DeleteShader)                       \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                   \
    X(PFNGLDISABLEPROC, Disable)                                 \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                       \
    X(PFNGLENABLEPROC, Enable)                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLFINISHPROC, Finish)                                   \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)       \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                           \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                 \
    X(PFNGLGENTEXTURESPROC, GenTextures)                         \
    X(PFNGLGETERRORPROC, GetError)                               \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                         \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)               \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                         \
    X(PFNGLGETSTRINGPROC, GetString)                             \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)           \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                         \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                         \
    X(PFNGLREADPIXELSPROC, ReadPixels)                           \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                       \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                           \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                     \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                     \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                             \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                             \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)         \
    X(PFNGLVIEWPORTPROC, Viewport)

struct GlRenderer::Functions {
#define PW_GL_MEMBER(type, name) type name = nullptr;
    PW_GL_FUNCTIONS(PW_GL_MEMBER)
#undef PW_GL_MEMBER
};

namespace {

// Position in design space (or a canvas's pixels) to clip space by one
// scale and offset; colour is the tint times the opacity, straight alpha.
// Position and texture coordinates come in as one attribute (fewer fetches
// per vertex for a software driver).
const char* kVertexShader = R"(
attribute vec4 a_posUv;
attribute vec4 a_color;
uniform vec4 u_proj;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_posUv.zw;
    v_color = a_color;
    gl_Position = vec4(a_posUv.xy * u_proj.xy + u_proj.zw, 0.0, 1.0);
}
)";

// Texture coordinates need more than medium precision on a 2048 page.
const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_tex;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_tex, v_uv) * v_color;
}
)";

enum Attrib { kPosUv = 0, kColor = 1 };
static_assert(offsetof(eng::Vertex, u) == offsetof(eng::Vertex, x) + 2 * sizeof(float), "x, y, u, v in a row");

// Quads per draw call: their vertices must be reachable by 16-bit indices.
constexpr int kQuadsPerCall = 16384;

}  // namespace

void GlRenderer::requestContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
}

std::unique_ptr<GlRenderer> GlRenderer::create(SDL_Window* window, std::string& why, eng::Size design) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(window, design));
    if (!r->init(why)) return nullptr;
    return r;
}

GlRenderer::GlRenderer(SDL_Window* w, eng::Size design) : window_(w), design_(design) {}

bool GlRenderer::init(std::string& why) {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return (why = std::string("no OpenGL ES 2 context: ") + SDL_GetError()), false;
    return start(why);
}

bool GlRenderer::start(std::string& why) {
    gl_ = std::make_unique<Functions>();
    Functions& gl = *gl_;
#define PW_GL_LOAD(type, name)                                           \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!gl.name) return (why = "the OpenGL ES 2 function gl" #name " is missing"), false;
    PW_GL_FUNCTIONS(PW_GL_LOAD)
#undef PW_GL_LOAD

    auto compile = [&](GLenum kind, const char* src, GLuint& out) {
        out = gl.CreateShader(kind);
        gl.ShaderSource(out, 1, &src, nullptr);
        gl.CompileShader(out);
        GLint ok = 0;
        gl.GetShaderiv(out, GL_COMPILE_STATUS, &ok);
        if (ok) return true;
        char log[512] = {};
        gl.GetShaderInfoLog(out, sizeof log, nullptr, log);
        why = std::string("the shaders do not compile: ") + log;
        return false;
    };
    GLuint vs = 0, fs = 0;
    bool compiled = compile(GL_VERTEX_SHADER, kVertexShader, vs) && compile(GL_FRAGMENT_SHADER, kFragmentShader, fs);
    if (compiled) {
        program_ = gl.CreateProgram();
        gl.AttachShader(program_, vs);
        gl.AttachShader(program_, fs);
        gl.BindAttribLocation(program_, kPosUv, "a_posUv");
        gl.BindAttribLocation(program_, kColor, "a_color");
        gl.LinkProgram(program_);
    }
    if (vs) gl.DeleteShader(vs);
    if (fs) gl.DeleteShader(fs);
    if (!compiled) return false;
    // The compiler is not needed again (compiling after a device reset
    // brings it back): the software driver then lets go of its library of
    // built-in functions, 5 MB. A context may do nothing here, or lack the call.
    if (auto release =
            reinterpret_cast<PFNGLRELEASESHADERCOMPILERPROC>(SDL_GL_GetProcAddress("glReleaseShaderCompiler")))
        release();
    GLint linked = 0;
    gl.GetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[512] = {};
        gl.GetProgramInfoLog(program_, sizeof log, nullptr, log);
        return (why = std::string("the shaders do not link: ") + log), false;
    }
    gl.UseProgram(program_);
    projLoc_ = gl.GetUniformLocation(program_, "u_proj");
    gl.Uniform1i(gl.GetUniformLocation(program_, "u_tex"), 0);

    // The index buffer, made once: two triangles per quad.
    std::vector<GLushort> idx(size_t(kQuadsPerCall) * 6);
    for (int q = 0; q < kQuadsPerCall; ++q) {
        const GLushort b = GLushort(q * 4),
                       tri[6] = {b, GLushort(b + 1), GLushort(b + 2), b, GLushort(b + 2), GLushort(b + 3)};
        std::copy(tri, tri + 6, &idx[size_t(q) * 6]);
    }
    gl.GenBuffers(1, &ibo_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(GLushort)), idx.data(), GL_STATIC_DRAW);
    gl.GenBuffers(GLsizei(std::size(vbos_)), vbos_);
    for (GLuint a : {kPosUv, kColor}) gl.EnableVertexAttribArray(a);

    GLint most = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    maxTexture_ = most;
    gl.GetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport_);
    // Solid colour quads sample a white texel in an atlas page, or this
    // texture while there is none.
    const uint32_t white = 0xffffffff;
    white_ = newTexture(1, 1, &white);

    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_DITHER);
    gl.Enable(GL_BLEND);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    if (gl.GetError() != GL_NO_ERROR) return (why = "OpenGL ES 2 reports an error while starting"), false;
    const std::string renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    softwareBatches_ = renderer.find("llvmpipe") != std::string::npos;
    eng::logInfo("render", std::string("OpenGL ES renderer on ") + renderer + ", " +
                               reinterpret_cast<const char*>(gl.GetString(GL_VERSION)));
    return true;
}

GlRenderer::~GlRenderer() {
    if (!context_) return;
    SDL_GL_MakeCurrent(window_, context_);
    // (destroy() makes no GL call while the context is lost.)
    store_.forget();
    if (!lost_ && gl_ && gl_->DeleteTextures) deleteObjects();
    SDL_GL_DeleteContext(context_);
}

void GlRenderer::deleteObjects() {
    Functions& gl = *gl_;
    if (white_) gl.DeleteTextures(1, &white_);
    if (vbos_[0]) gl.DeleteBuffers(GLsizei(std::size(vbos_)), vbos_);
    if (ibo_) gl.DeleteBuffers(1, &ibo_);
    if (program_) gl.DeleteProgram(program_);
}

bool GlRenderer::restartDevice(bool wasLost) {
    // On a phone SDL has made a new context current by now; in a browser
    // the lost context itself comes back.
    SDL_GLContext now = SDL_GL_GetCurrentContext();
    bool gone = wasLost || !now || now != context_;
    // Names of a lost or replaced context are gone with it: none is deleted.
    if (gone) lost_ = true;
    store_.forget();
    if (!gone && gl_) deleteObjects();
    fbos_.clear();
    white_ = program_ = ibo_ = 0;
    std::fill(std::begin(vbos_), std::end(vbos_), 0u);
    std::fill(std::begin(vboBytes_), std::end(vboBytes_), size_t(0));
    pointerBase_ = -1;
    if (!now) now = SDL_GL_CreateContext(window_);
    // A lost context still has to be destroyed.
    if (context_ && context_ != now) SDL_GL_DeleteContext(context_);
    context_ = now;
    if (!context_ || SDL_GL_MakeCurrent(window_, context_) != 0) {
        eng::logError("render", std::string("no OpenGL ES 2 context: ") + SDL_GetError());
        return false;
    }
    std::string why;
    if (!start(why)) {
        eng::logError("render", why);
        return false;
    }
    return true;
}

void GlRenderer::loseDeviceForTest() {
    contextLost();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
}

void GlRenderer::reopenForTest() {
    if (SDL_GLContext c = SDL_GL_CreateContext(window_)) SDL_GL_MakeCurrent(window_, c);
}

// --- textures ------------------------------------------------------------------

unsigned GlRenderer::newTexture(int w, int h, const void* pixels) {
    Functions& gl = *gl_;
    GLuint t = 0;
    gl.GenTextures(1, &t);
    if (!t) return 0;
    gl.BindTexture(GL_TEXTURE_2D, t);
    // Pictures of any size: no mipmaps, edges clamped (all ES 2 allows for them).
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (gl.GetError() != GL_NO_ERROR) {
        gl.DeleteTextures(1, &t);
        return 0;
    }
    return t;
}

void GlRenderer::finish() {
    if (!lost_) gl_->Finish();
}

// A page starts with no pixels sent: every place is written whole, with its
// repeated edge, before anything samples it, and nothing samples between
// places. Sending a page of zeros first cost a software driver some 30 ms for
// a 2048 x 2048 page (two 16 MB buffers written), in the frame that needed it.
GpuTextures::Handle GlRenderer::makePage(int w, int h) { return newTexture(w, h, nullptr); }

GpuTextures::Handle GlRenderer::growPage(Handle page, int oldW, int oldH, int w, int h) {
    GLuint t = newTexture(w, h, nullptr);
    if (!t) return 0;
    if (!copy(page, 0, 0, t, 0, 0, oldW, oldH)) {
        gl_->DeleteTextures(1, &t);
        return 0;
    }
    GLuint old = GLuint(page);
    gl_->DeleteTextures(1, &old);
    return t;
}

bool GlRenderer::copy(Handle from, int fx, int fy, Handle to, int tx, int ty, int w, int h) {
    if (lost_) return false;  // the pages went with the context
    Functions& gl = *gl_;
    GLuint fbo = 0;
    // The source page is read through a framebuffer, pixel for pixel.
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(from), 0);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        gl.BindTexture(GL_TEXTURE_2D, GLuint(to));
        gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, tx, ty, fx, fy, w, h);
        ok = gl.GetError() == GL_NO_ERROR;
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &fbo);
    // The copy was a batch of its own (see drawFrame).
    if (softwareBatches_) gl.Finish();
    moved_ = true;
    return ok;
}

bool GlRenderer::upload(Handle page, int x, int y, int w, int h, const void* pixels) {
    Functions& gl = *gl_;
    gl.BindTexture(GL_TEXTURE_2D, GLuint(page));
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return gl.GetError() == GL_NO_ERROR;
}

GpuTextures::Handle GlRenderer::makeTexture(SDL_Surface* s) {
    if (s->pitch == s->w * 4) return newTexture(s->w, s->h, s->pixels);
    std::vector<uint32_t> rows(size_t(s->w) * size_t(s->h));
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&rows[size_t(y) * size_t(s->w)], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                    size_t(s->w) * 4);
    return newTexture(s->w, s->h, rows.data());
}

GpuTextures::Handle GlRenderer::makeTarget(int w, int h) {
    Functions& gl = *gl_;
    // A new canvas starts fully transparent: cleared through its framebuffer
    // on the GPU (sending a letter tracing canvas of zeros, 2.9 MB, cost a
    // software driver some 5 ms in the frame that first drew it).
    GLuint t = newTexture(w, h, nullptr);
    GLuint fbo = 0;
    if (t) gl.GenFramebuffers(1, &fbo);
    if (fbo) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t, 0);
        bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            // (Each drawing step sets the mask and the clear colour it needs.)
            gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            gl.ClearColor(0, 0, 0, 0);
            gl.Clear(GL_COLOR_BUFFER_BIT);
            complete = gl.GetError() == GL_NO_ERROR;
        }
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        // The clear was a batch of its own (see drawFrame).
        if (complete && softwareBatches_) gl.Finish();
        if (complete) {
            fbos_[t] = fbo;
            return t;
        }
        gl.DeleteFramebuffers(1, &fbo);
    }
    if (t) gl.DeleteTextures(1, &t);
    eng::logError("render", eng::strFormat("off-screen canvas of %d x %d cannot be made", w, h));
    return 0;
}

void GlRenderer::destroy(Handle h) {
    GLuint t = GLuint(h);
    moved_ = true;
    auto it = fbos_.find(t);
    if (it != fbos_.end()) {
        if (!lost_) gl_->DeleteFramebuffers(1, &it->second);
        fbos_.erase(it);
    }
    if (!lost_) gl_->DeleteTextures(1, &t);
}

// --- drawing -------------------------------------------------------------------

void GlRenderer::addQuads(const std::vector<eng::DrawCmd>& cmds) {
    TextureStore::Binding b;
    const eng::Texture* lastTex = nullptr;
    bool known = false;
    Step* batch = nullptr;
    BlendFactors batchBlend{};
    eng::BlendFunc lastBlend;
    for (const eng::DrawCmd& c : cmds) {
        if (!known || c.texture != lastTex) {
            lastTex = c.texture;
            known = true;
            if (c.texture) {
                b = store_.bind(c.texture);
            } else if (b = store_.solid(batch ? batch->tex : 0); !b.tex) {
                b.tex = white_;  // no atlas page yet
            }
        }
        if (!b.tex) continue;  // nothing to show (missing font, empty text)
        if (!batch || b.tex != batch->tex || !(c.blend == lastBlend)) {
            if (!batch || !(c.blend == lastBlend)) batchBlend = blendFactors(c.blend);
            lastBlend = c.blend;
            Step s(Step::Draw);
            s.tex = unsigned(b.tex);
            s.blend = batchBlend;
            s.first = used_;
            steps_.push_back(s);
            batch = &steps_.back();
        }
        eng::Vertex* out = &verts_[size_t(used_) * 4];
        for (int k = 0; k < 4; ++k) {
            const eng::Vertex& v = c.quad[size_t(k)];
            out[k] = {v.x, v.y, b.u0 + v.u * b.su, b.v0 + v.v * b.sv, v.color};
        }
        ++used_;
        ++batch->quads;
    }
}

void GlRenderer::drawQuads(int first, int quads) {
    Functions& gl = *gl_;
    while (quads > 0) {
        // The attributes start where the 16-bit indices can reach the run.
        if (pointerBase_ < 0 || first < pointerBase_ ||
            first + std::min(quads, kQuadsPerCall) > pointerBase_ + kQuadsPerCall) {
            pointerBase_ = first;
            // Offsets into the bound buffer, passed as pointers (added up as
            // numbers: arithmetic on a null pointer is undefined).
            const size_t base = size_t(first) * 4 * sizeof(eng::Vertex);
            gl.VertexAttribPointer(kPosUv, 4, GL_FLOAT, GL_FALSE, sizeof(eng::Vertex),
                                   reinterpret_cast<const void*>(base + offsetof(eng::Vertex, x)));
            gl.VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(eng::Vertex),
                                   reinterpret_cast<const void*>(base + offsetof(eng::Vertex, color)));
        }
        int n = std::min(quads, pointerBase_ + kQuadsPerCall - first);
        gl.DrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT,
                        reinterpret_cast<const void*>(size_t(first - pointerBase_) * 6 * sizeof(GLushort)));
        ++stats_.drawCalls;
        first += n;
        quads -= n;
    }
}

void GlRenderer::gather(const std::vector<eng::RenderTexture*>& targets, const eng::RenderContext& frame,
                        float fadeAlpha) {
    steps_.clear();
    used_ = 0;
    size_t total = frame.cmds.size() + 1;
    for (eng::RenderTexture* rt : targets)
        if (rt)
            for (const eng::TargetOp& op : canvasOps(rt)) total += op.cmds.size();
    if (verts_.size() < total * 4) verts_.resize(total * 4);

    // Canvases first, in the order their operations came.
    for (eng::RenderTexture* rt : targets) {
        if (!rt || canvasOps(rt).empty()) continue;
        TextureStore::Binding b = store_.bind(rt->texture());
        auto fbo = fbos_.find(unsigned(b.tex));
        if (fbo == fbos_.end()) continue;
        Step canvas(Step::Canvas);
        canvas.fbo = fbo->second;
        canvas.w = b.w;
        canvas.h = b.h;
        steps_.push_back(canvas);
        for (const eng::TargetOp& op : canvasOps(rt)) {
            if (op.kind == eng::TargetOp::Clear) {
                Step s(Step::Clear);
                s.clear = op.clearColor;
                steps_.push_back(s);
            } else {
                addQuads(op.cmds);
            }
        }
    }
    steps_.push_back(Step(Step::Window));
    Step ground(Step::Clear);
    ground.clear = {clearColor_.r / 255.f, clearColor_.g / 255.f, clearColor_.b / 255.f, 1};
    steps_.push_back(ground);
    addQuads(frame.cmds);
    if (fadeAlpha > 0.f) {
        fade_.assign(1, fadeQuad(design_, fadeAlpha));
        addQuads(fade_);
    }
}

void GlRenderer::drawFrame(const std::vector<eng::RenderTexture*>& targets, const eng::RenderContext& frame,
                           float fadeAlpha) {
    Functions& gl = *gl_;
    stats_.drawCalls = 0;
    // A page that grew, or a texture let go of, while the quads were being
    // gathered leaves the quads before it pointing at the old place: they
    // are gathered again (everything is made by then).
    for (int pass = 0; pass < 3; ++pass) {
        moved_ = false;
        gather(targets, frame, fadeAlpha);
        if (!moved_) break;
    }
    stats_.quads = used_;

    // One upload, then the draws.
    gl.UseProgram(program_);
    // The buffers take turns, so that a GPU still drawing an earlier frame
    // from one is not waited for; each keeps its size and grows when needed.
    next_ = (next_ + 1) % std::size(vbos_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbos_[next_]);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    size_t bytes = size_t(used_) * 4 * sizeof(eng::Vertex);
    if (bytes > vboBytes_[next_]) {
        vboBytes_[next_] = std::max(bytes, verts_.size() * sizeof(eng::Vertex));
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboBytes_[next_]), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), verts_.data());
    pointerBase_ = -1;
    GLuint boundTex = 0;
    bool blendSet = false, toWindow = false, drawn = false;
    BlendFactors blend{};
    for (const Step& s : steps_) {
        // The software driver draws each output's run as a batch on its own
        // threads and keeps a reference to every texture a batch used until
        // it takes that batch up again; it takes the first idle one, so a
        // batch made only because the one before was still drawing (the
        // window after a canvas) held the letters' page and the canvas long
        // after they were deleted, 19 MB to the end of the process. Waiting
        // for the canvas before the window is drawn keeps it to one batch.
        if ((s.kind == Step::Canvas || s.kind == Step::Window) && drawn && softwareBatches_) {
            gl.Finish();
            drawn = false;
        }
        drawn = drawn || s.kind == Step::Clear || s.kind == Step::Draw;
        switch (s.kind) {
            case Step::Canvas:
                // A canvas's rows are kept top row first, as a picture's are.
                gl.BindFramebuffer(GL_FRAMEBUFFER, s.fbo);
                gl.Viewport(0, 0, s.w, s.h);
                gl.Uniform4f(projLoc_, 2.f / float(s.w), -2.f / float(s.h), -1.f, 1.f);
                gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                toWindow = false;
                break;
            case Step::Window: {
                // Exact fit: the design area stretched over the whole output.
                // The viewport reaches past each edge of the window by a
                // margin, the same pixels landing where they did: a quad
                // that crosses the edge is then inside what the driver
                // clips against (a software driver that finds one vertex
                // outside sends a whole run of quads down its slow
                // clipping path; a GPU clips nothing either way).
                SDL_Point size = outputSize();
                const int m = std::max(
                    0, std::min(kViewportMargin, std::min(maxViewport_[0] - size.x, maxViewport_[1] - size.y) / 2));
                const float w = float(size.x + 2 * m), h = float(size.y + 2 * m);
                gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
                gl.Viewport(-m, -m, size.x + 2 * m, size.y + 2 * m);
                gl.Uniform4f(projLoc_, 2.f * float(size.x) / (design_.width * w),
                             2.f * float(size.y) / (design_.height * h), 2.f * float(m) / w - 1.f,
                             2.f * float(m) / h - 1.f);
                gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                toWindow = true;
                break;
            }
            case Step::Clear:
                gl.ClearColor(s.clear.r, s.clear.g, s.clear.b, s.clear.a);
                gl.Clear(GL_COLOR_BUFFER_BIT);
                // The window stays opaque (a browser page would show through).
                if (toWindow) gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
                break;
            case Step::Draw:
                if (s.tex != boundTex) {
                    gl.BindTexture(GL_TEXTURE_2D, s.tex);
                    boundTex = s.tex;
                }
                if (!blendSet || !(s.blend == blend)) {
                    gl.BlendFuncSeparate(GLenum(s.blend.srcColor), GLenum(s.blend.dstColor), GLenum(s.blend.srcAlpha),
                                         GLenum(s.blend.dstAlpha));
                    blend = s.blend;
                    blendSet = true;
                }
                drawQuads(s.first, s.quads);
                break;
        }
    }
}

SDL_Point GlRenderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

SDL_Surface* GlRenderer::readBack(unsigned fbo, int w, int h, bool flip) {
    if (w <= 0 || h <= 0 || lost_) return nullptr;
    Functions& gl = *gl_;
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!rgba) return nullptr;
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (gl.GetError() != GL_NO_ERROR) {
        eng::logError("render", "the frame cannot be read back");
        SDL_FreeSurface(rgba);
        return nullptr;
    }
    if (flip) {
        // GL's rows run bottom up.
        std::vector<uint8_t> row(size_t(rgba->pitch));
        auto* px = static_cast<uint8_t*>(rgba->pixels);
        for (int y = 0; y < h / 2; ++y) {
            uint8_t* a = px + size_t(y) * size_t(rgba->pitch);
            uint8_t* b = px + size_t(h - 1 - y) * size_t(rgba->pitch);
            std::memcpy(row.data(), a, row.size());
            std::memcpy(a, b, row.size());
            std::memcpy(b, row.data(), row.size());
        }
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rgba);
    return argb;
}

SDL_Surface* GlRenderer::readPixels() {
    SDL_Point size = outputSize();
    return readBack(0, size.x, size.y, true);
}

SDL_Surface* GlRenderer::readCanvas(const eng::Texture* target) {
    if (lost_) return nullptr;
    TextureStore::Binding b = store_.bind(target);
    auto fbo = fbos_.find(unsigned(b.tex));
    if (fbo == fbos_.end()) return nullptr;
    return readBack(fbo->second, b.w, b.h, false);
}

}  // namespace sdlrt
