/*
 * Builds scenes and layers sized to the director's visible area, and connects a layer to the
 * director's event dispatcher. Listeners are registered with the layer as owner, which is what
 * lets them be paused, resumed and removed together.
 */
#include "engine/layer.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/director.h"
#include "engine/events.h"
#include "engine/physics.h"

namespace eng {

namespace {
std::string demangle(const char* n) {
    int status = 0;
    char* d = abi::__cxa_demangle(n, nullptr, nullptr, &status);
    // Copied into a string before d is freed; if demangling fails, the raw name is used.
    std::string out = (status == 0 && d) ? d : n;
    std::free(d);
    auto colon = out.rfind("::");
    return colon == std::string::npos ? out : out.substr(colon + 2);
}
}  // namespace

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0, 0});
    setContentSize(Director::get().getVisibleSize());
}

// Defined here because destroying physics_ needs the full PhysicsWorld type, which the header only
// declares.
Scene::~Scene() = default;

Scene* Scene::create() { return makeNode<Scene>(); }

Scene* Scene::createWithLayer(Node* layer) {
    Scene* s = create();
    if (layer) {
        // typeid on the dereferenced pointer gives the runtime class, so a subclass of Layer lends
        // its own name. A null layer gives an empty scene without a name.
        s->sceneName_ = demangle(typeid(*layer).name());
        s->addChild(layer);
    }
    return s;
}

void Scene::initWithPhysics() {
    // A repeated call keeps the existing world.
    if (!physics_) physics_ = std::make_unique<PhysicsWorld>();
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0, 0});
    setContentSize(Director::get().getVisibleSize());
}

Layer::~Layer() = default;

TouchListener* Layer::addTouchListener(TouchBegan began, TouchEvent moved, TouchEvent ended) {
    TouchListener* l = Director::get().events().addTouchListener(this);
    l->onBegan = std::move(began);
    l->onMoved = std::move(moved);
    l->onEnded = std::move(ended);
    // Copied from the listener because ended has already been moved from; a cancelled touch thus
    // runs the same handler as a finished one.
    l->onCancelled = l->onEnded;
    return l;
}

KeyListener* Layer::addKeyListener(std::function<void(int)> released) {
    KeyListener* l = Director::get().events().addKeyListener(this);
    l->onReleased = std::move(released);
    return l;
}

void Layer::pauseListeners() { Director::get().events().pauseListenersFor(this); }
void Layer::resumeListeners() { Director::get().events().resumeListenersFor(this); }
bool Layer::listenersPaused() const { return Director::get().events().listenersPausedFor(this); }

}  // namespace eng
