#include "engine/layer.h"

#include <string_view>
#include <typeinfo>

#include "engine/director.h"
#include "engine/events.h"
#include "engine/physics.h"

namespace eng {

namespace {
// The bare name of a class from its type name as the compiler writes it: a
// name of its own is its length and its letters ("9HelloWorld"), one inside
// namespaces or another class their names in N...E ("N5sdlrt9DemoSceneE");
// the last of them is the class. (The library's whole demangler, 67 KB of
// the browser's program, was linked in for this alone.) Anything else, such
// as a template, keeps the name as written.
std::string bareClassName(const char* n) {
    std::string_view s(n);
    bool nested = !s.empty() && s.front() == 'N';
    if (nested) s.remove_prefix(1);
    std::string_view last;
    while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
        size_t length = 0;
        while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
            length = length * 10 + size_t(s.front() - '0');
            s.remove_prefix(1);
        }
        if (length == 0 || length > s.size()) return n;
        last = s.substr(0, length);
        s.remove_prefix(length);
    }
    if (nested && s == "E") s = {};
    return s.empty() && !last.empty() ? std::string(last) : std::string(n);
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
        s->sceneName_ = bareClassName(typeid(*layer).name());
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
