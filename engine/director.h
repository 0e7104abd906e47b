// The director runs the frame loop: it owns the running scene, the scheduler,
// the action manager and the input dispatcher, and replaces scenes through
// fades. The design space is 1136 x 640 with exact fit: scenes always see that
// visible size, whatever the window's shape.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/events.h"
#include "engine/host.h"
#include "engine/math.h"
#include "engine/render.h"
#include "engine/scheduler.h"
#include "engine/texture.h"

namespace eng {

class Scene;
class RenderTexture;

enum class ResolutionPolicy { ExactFit };

// The window or screen the game draws into.
class View {
public:
    explicit View(std::string title) : title_(std::move(title)) {}
    virtual ~View() = default;
    const std::string& title() const { return title_; }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy p) {
        design_ = {w, h};
        policy_ = p;
    }
    Size designResolutionSize() const { return design_; }
    ResolutionPolicy policy() const { return policy_; }
    // The physical size of the drawing surface in pixels.
    virtual Size frameSize() const { return design_; }

private:
    std::string title_;
    Size design_{1136, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

// Events the runtimes record or print (scene changes).
struct SceneChange {
    std::string from, to;
    float fade;
};

class Director {
public:
    static Director& get();

    // --- view and timing ---
    View* getView() const { return view_.get(); }
    void setView(std::unique_ptr<View> v) { view_ = std::move(v); }
    // Makes a view through the runtime's factory (nullptr if it has none).
    std::unique_ptr<View> createView(const std::string& title);
    void setViewFactory(std::function<std::unique_ptr<View>(const std::string&)> f) { viewFactory_ = std::move(f); }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    void setAnimationInterval(double s) { interval_ = s; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool isDisplayStats() const { return stats_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // --- scenes ---
    void runWithScene(Scene* s);
    // Replaces the running scene. With fade > 0 the old scene fades to black
    // over the first half and the new one in over the second; input is
    // ignored until the fade ends. The old scene's callbacks and listeners
    // stop at once; it is destroyed at the middle of the fade. While it
    // fades out, the renderer makes what the new scene shows a few pictures
    // a frame, so that no one frame of the change decodes them all.
    void replaceScene(Scene* s, float fade = 0.f);
    // The pixels of pictures and text made in one frame of a fade, those
    // it first drew and those made ahead for the incoming scene (a frame
    // that made none makes at least one, whatever its size): a full-screen
    // background alone, or two or three smaller pictures.
    static constexpr long long kPreparedPixelsPerFrame = 512 * 512;
    Scene* getRunningScene() const { return running_; }
    bool isInTransition() const { return transitionLeft_ > 0; }
    // True for a node of a scene that has been replaced and is fading out.
    bool isLeaving(const Node* n) const;
    void setSceneChangeHook(std::function<void(const SceneChange&)> h) { sceneHook_ = std::move(h); }

    // --- the frame ---
    // One frame of dt seconds: timers, actions, physics, particles, then
    // drawing (when a renderer is installed) and freeing of dropped nodes.
    void mainLoop(float dt);
    double time() const { return time_; }
    uint64_t frames() const { return frames_; }
    // True while mainLoop runs (things started now do not get this frame's time).
    bool inFrame() const { return inFrame_; }
    // Draws the running scene into a list (used by renderers and tests).
    // The frame's own walk keeps each node's world transform and quads for
    // the next frame; `keepNodeState` false walks everything afresh and
    // leaves what was kept alone (what the kept walk must always match).
    void buildFrame(RenderContext& ctx, bool keepNodeState = true);
    // What the last frame drew (empty without a renderer).
    const RenderContext& lastFrame() const { return frame_; }
    // What the nodes kept is out of date (a picture drawn before was found
    // to have nothing to see): the next frame's walk makes it all afresh.
    void keptQuadsStale() { keptQuadsStale_ = true; }
    float fadeAlpha() const;

    // --- services ---
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    EventDispatcher& events() { return events_; }
    TextureCache& textures() { return textures_; }
    Audio& audio() { return audio_ ? *audio_ : silent_; }
    void setAudio(Audio* a) { audio_ = a; }
    Host* host() const { return host_; }
    void setHost(Host* h) { host_ = h; }
    Renderer* renderer() const { return renderer_; }
    void setRenderer(Renderer* r) { renderer_ = r; }

    // Input from the runtime, in design space.
    void touchBegan(int id, Vec2 p);
    void touchMoved(int id, Vec2 p);
    void touchEnded(int id, Vec2 p);
    void keyReleased(int code);

    // Nodes waiting for a parent, and nodes dropped this frame.
    void poolAdd(Node* n);
    void poolRemove(Node* n);
    void drainPool();
    void registerTarget(RenderTexture* t);
    void unregisterTarget(RenderTexture* t);

    // Ends every scene and clears all state (between tests, at exit).
    void reset();
    std::string runningSceneName() const;

private:
    Director() = default;
    void finishOldScene();
    // Once only the running scene is left, the pictures none of its nodes
    // show are let go of.
    void releaseUnusedPictures();
    // While the old scene fades out: the textures the incoming scene would
    // draw now, made by the renderer in drawing order, up to
    // kPreparedPixelsPerFrame a frame with what the frame made itself (at
    // least one where the frame made none).
    void prepareIncoming();
    // The quads of `scene` as the frame would draw them.
    void walk(RenderContext& ctx, Scene* scene, bool keepNodeState, bool screenChanged);
    std::unique_ptr<View> view_;
    std::function<std::unique_ptr<View>(const std::string&)> viewFactory_;
    double interval_ = 1.0 / 60.0;
    bool stats_ = false;
    bool animating_ = true;
    Scene* running_ = nullptr;
    Scene* leaving_ = nullptr;
    float transitionTotal_ = 0, transitionLeft_ = 0;
    std::function<void(const SceneChange&)> sceneHook_;
    double time_ = 0;
    uint64_t frames_ = 0;
    bool inFrame_ = false;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    TextureCache textures_;
    Audio* audio_ = nullptr;
    SilentAudio silent_;
    Host* host_ = nullptr;
    Renderer* renderer_ = nullptr;
    std::vector<Node*> pool_;
    std::vector<Scene*> graveyard_;
    std::vector<RenderTexture*> targets_;
    RenderContext frame_;
    Rect keptScreen_;
    bool keptQuadsStale_ = false;
    RenderContext incoming_;     // what the incoming scene would draw (reused)
    bool incomingReady_ = true;  // everything it draws has been made
};

// The application the engine drives. The game derives one and creates it in
// its native entry; the runtime calls it at the four moments of its life.
class Application {
public:
    struct GLContextAttrs {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisampling = 0;
    };
    Application();
    virtual ~Application();
    static Application* getInstance();
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    static void setGLContextAttrs(const GLContextAttrs& a);
    static GLContextAttrs getGLContextAttrs();
};

}  // namespace eng
