#include "engine/director.h"

#include <algorithm>

#include "engine/layer.h"
#include "engine/physics.h"
#include "engine/render_texture.h"

namespace eng {

Director& Director::get() {
    static Director d;
    return d;
}

std::unique_ptr<View> Director::createView(const std::string& title) {
    if (viewFactory_) return viewFactory_(title);
    return std::make_unique<View>(title);
}

Size Director::getVisibleSize() const {
    // Exact fit: the scenes always see the whole design area.
    return view_ ? view_->designResolutionSize() : Size{1136, 640};
}

std::string Director::runningSceneName() const { return running_ ? running_->sceneName() : std::string(); }

void Director::runWithScene(Scene* s) {
    if (!s) return;
    // A second start counts as a replacement without a fade, so the scene already running is still
    // cleaned up and freed.
    if (running_) return replaceScene(s, 0);
    poolRemove(s);
    running_ = s;
    if (sceneHook_) sceneHook_({"", s->sceneName(), 0.f});
}

void Director::replaceScene(Scene* s, float fade) {
    if (!s) return;
    if (s == running_) return;
    poolRemove(s);
    std::string from = running_ ? running_->sceneName() : std::string();
    // A scene replaced while it was still fading in goes at once.
    finishOldScene();
    if (running_) {
        // Its callbacks and listeners end now; it keeps moving (a pressed
        // button finishes its bounce) while it fades out.
        running_->quiesce();
        leaving_ = running_;
    }
    running_ = s;
    events_.resetTouches();
    transitionTotal_ = fade > 0 ? fade : 0;
    transitionLeft_ = transitionTotal_;
    incomingReady_ = false;
    if (renderer_ && transitionTotal_ > 0 && leaving_) renderer_->sceneChanging();
    if (transitionTotal_ <= 0 && leaving_) {
        // The caller may still be inside the old scene: free it after the frame.
        leaving_->cleanup();
        graveyard_.push_back(leaving_);
        leaving_ = nullptr;
    }
    if (sceneHook_) sceneHook_({from, s->sceneName(), fade});
}

void Director::finishOldScene() {
    if (!leaving_) return;
    Scene* old = leaving_;
    // Cleared before cleanup and delete, so a nested call from either finds no old scene and
    // returns instead of freeing it twice.
    leaving_ = nullptr;
    old->cleanup();
    delete old;
    releaseUnusedPictures();
}

void Director::releaseUnusedPictures() {
    std::vector<const Texture*> used;
    std::vector<const Node*> todo;
    if (running_) todo.push_back(running_);
    while (!todo.empty()) {
        const Node* n = todo.back();
        todo.pop_back();
        n->usedTextures(used);
        for (const Node* c : n->getChildren()) todo.push_back(c);
    }
    textures_.releaseAllBut(used);
    if (renderer_) renderer_->sceneChanged();
}

bool Director::isLeaving(const Node* n) const {
    if (!leaving_ && graveyard_.empty()) return false;
    const Node* root = n;
    while (root && root->getParent()) root = root->getParent();
    if (root == leaving_) return true;
    for (Scene* s : graveyard_)
        if (root == s) return true;
    return false;
}

float Director::fadeAlpha() const {
    if (transitionTotal_ <= 0 || transitionLeft_ <= 0) return 0.f;
    // Rises to 1 at the middle and falls again: with a fade of 1 second, 0.75 left gives 0.5, 0.5
    // left gives 1 and 0.25 left gives 0.5.
    float done = (transitionTotal_ - transitionLeft_) / transitionTotal_;
    return done < 0.5f ? done * 2.f : (1.f - done) * 2.f;
}

void Director::touchBegan(int id, Vec2 p) {
    if (isInTransition()) return;
    events_.touchBegan(id, p);
}
void Director::touchMoved(int id, Vec2 p) {
    if (isInTransition()) return;
    events_.touchMoved(id, p);
}
void Director::touchEnded(int id, Vec2 p) {
    if (isInTransition()) return;
    events_.touchEnded(id, p);
}
void Director::keyReleased(int code) {
    if (isInTransition()) return;
    events_.keyReleased(code);
}

void Director::mainLoop(float dt) {
    ++frames_;
    inFrame_ = true;
    time_ += dt;
    if (transitionLeft_ > 0) {
        transitionLeft_ -= dt;
        if (leaving_ && transitionLeft_ <= transitionTotal_ * 0.5f + 1e-6f) finishOldScene();
        if (transitionLeft_ <= 1e-6f) transitionLeft_ = 0;
    }
    scheduler_.update(dt);
    actions_.update(dt);
    if (running_ && running_->getPhysicsWorld()) running_->getPhysicsWorld()->step(dt);
    // A scene fading out keeps falling and rolling until it is gone.
    if (leaving_ && leaving_->getPhysicsWorld()) leaving_->getPhysicsWorld()->step(dt);
    audio().update(dt);
    inFrame_ = false;
    if (renderer_) {
        buildFrame(frame_);
        renderer_->renderFrame(targets_, frame_, fadeAlpha());
        for (RenderTexture* t : targets_) t->pendingOps().clear();
        if (leaving_ && !incomingReady_) prepareIncoming();
    } else {
        // Nothing draws: canvas operations are dropped once the frame is over.
        for (RenderTexture* t : targets_) t->pendingOps().clear();
    }
    drainPool();
}

void Director::buildFrame(RenderContext& ctx, bool keepNodeState) {
    Size v = getVisibleSize();
    Rect screen{0, 0, v.width, v.height};
    // Nodes keep their world transforms and quads from frame to frame
    // while the screen they are culled to stays the same.
    bool screenChanged = !(screen == keptScreen_) || keptQuadsStale_;
    if (keepNodeState) {
        keptScreen_ = screen;
        keptQuadsStale_ = false;
    }
    Scene* shown = (leaving_ && transitionLeft_ > transitionTotal_ * 0.5f) ? leaving_ : running_;
    walk(ctx, shown, keepNodeState, screenChanged);
}

void Director::walk(RenderContext& ctx, Scene* scene, bool keepNodeState, bool screenChanged) {
    ctx.clear();
    Size v = getVisibleSize();
    Rect screen{0, 0, v.width, v.height};
    ctx.setCullRect(screen);
    ctx.setKeepsNodeState(keepNodeState);
    if (scene) scene->visit(ctx, Affine{}, 255.f, screenChanged);
    ctx.dropCovered(screen);
}

void Director::prepareIncoming() {
    // The walk keeps nothing: the scene's first frame walks it afresh.
    walk(incoming_, running_, false, true);
    // What the frame drawn made as it first drew it counts too.
    long long budget = kPreparedPixelsPerFrame - renderer_->pixelsMadeInFrame();
    bool made = false;
    const Texture* last = nullptr;
    for (const DrawCmd& c : incoming_.cmds) {
        if (!c.texture || c.texture == last) continue;
        last = c.texture;
        if (budget <= 0) return;  // the rest in the next frames (none is made yet in this one)
        if (renderer_->prepare(c.texture)) {
            budget -= (long long)c.texture->width() * c.texture->height();
            made = true;
        }
    }
    // Once a walk finds everything made, the rest of the fade-out walks no more.
    if (!made) incomingReady_ = true;
    incoming_.clear();
}

void Director::poolAdd(Node* n) {
    // inPool_ keeps a node from being listed twice, which would delete it twice.
    if (!n || n->inPool_) return;
    n->inPool_ = true;
    pool_.push_back(n);
}

void Director::poolRemove(Node* n) {
    if (!n || !n->inPool_) return;
    n->inPool_ = false;
    auto it = std::find(pool_.begin(), pool_.end(), n);
    if (it != pool_.end()) *it = nullptr;
}

void Director::drainPool() {
    bool sceneGone = !graveyard_.empty();
    for (Scene* s : graveyard_) delete s;
    graveyard_.clear();
    if (sceneGone) releaseUnusedPictures();
    // Deleting a node may drop more nodes into the pool; loop until quiet.
    while (true) {
        std::vector<Node*> batch;
        batch.swap(pool_);
        bool any = false;
        for (Node* n : batch) {
            if (!n) continue;
            n->inPool_ = false;
            // A node that has found a parent, or is a current scene, leaves the pool alive.
            if (n->parent_ || n == running_ || n == leaving_) continue;
            any = true;
            delete n;
        }
        if (!any && pool_.empty()) break;
        if (pool_.empty()) break;
    }
}

void Director::registerTarget(RenderTexture* t) { targets_.push_back(t); }
void Director::unregisterTarget(RenderTexture* t) {
    targets_.erase(std::remove(targets_.begin(), targets_.end(), t), targets_.end());
}

void Director::reset() {
    Scene* r = running_;
    running_ = nullptr;
    if (r) {
        r->cleanup();
        delete r;
    }
    finishOldScene();
    drainPool();
    scheduler_.clear();
    actions_.clear();
    events_.clear();
    transitionLeft_ = transitionTotal_ = 0;
    incomingReady_ = true;
    time_ = 0;
    frames_ = 0;
    animating_ = true;
    sceneHook_ = nullptr;
}

// --- application ----------------------------------------------------------

namespace {
Application* g_app = nullptr;
Application::GLContextAttrs g_attrs;
}  // namespace

Application::Application() { g_app = this; }
Application::~Application() {
    // A newer Application may have taken the slot; destroying an older one leaves it registered.
    if (g_app == this) g_app = nullptr;
}
Application* Application::getInstance() { return g_app; }
void Application::setGLContextAttrs(const GLContextAttrs& a) { g_attrs = a; }
Application::GLContextAttrs Application::getGLContextAttrs() { return g_attrs; }

}  // namespace eng
