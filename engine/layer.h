// Scenes and layers. Every game scene is a Layer inside a Scene; the layer
// owns the scene's touch and key listeners, which it can pause and resume
// as a group (buttons keep their own listeners and are not affected).
#pragma once

#include <functional>
#include <string>

#include "engine/node.h"

namespace eng {

class TouchListener;
class KeyListener;
class PhysicsWorld;

class Scene : public Node {
public:
    static Scene* create();
    // A scene holding `layer`; the scene takes the layer's class name.
    static Scene* createWithLayer(Node* layer);
    ~Scene() override;
    const std::string& sceneName() const { return sceneName_; }
    void setSceneName(const std::string& n) { sceneName_ = n; }
    const char* className() const override { return "Scene"; }

    // The physics world of a physics scene (nullptr otherwise).
    PhysicsWorld* getPhysicsWorld() const { return physics_.get(); }
    void initWithPhysics();

private:
    template <class T, class... A>
    friend T* makeNode(A&&...);
    Scene();
    std::string sceneName_;
    std::unique_ptr<PhysicsWorld> physics_;
};

class Layer : public Node {
public:
    Layer();
    ~Layer() override;
    const char* className() const override { return "Layer"; }

    using TouchBegan = std::function<bool(const Touch&)>;
    using TouchEvent = std::function<void(const Touch&)>;
    // One-by-one touches: began returns whether this listener claims the
    // touch; moved and ended reach only a claimed touch.
    TouchListener* addTouchListener(TouchBegan began, TouchEvent moved, TouchEvent ended);
    KeyListener* addKeyListener(std::function<void(int keyCode)> released);
    // Pauses or resumes every listener registered on this layer.
    void pauseListeners();
    void resumeListeners();
    bool listenersPaused() const;
};

// The device back key (Escape or Backspace on a desktop keyboard).
constexpr int kKeyBack = 6;

}  // namespace eng
