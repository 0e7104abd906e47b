// Touch and key input. Touches reach listeners in front-to-back order of the
// scene graph (a button drawn over the scene's layer hears the touch first);
// a listener that claims a touch on began receives its moves and its end.
#pragma once

#include <functional>
#include <vector>

#include "engine/math.h"

namespace eng {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;       // design space, origin bottom left
    Vec2 startLocation;  // where the finger went down
    Vec2 previousLocation;
    Vec2 getLocation() const { return location; }
};

class TouchListener {
public:
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    // A claimed touch is not offered to listeners further back.
    bool swallow = true;
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    Node* owner() const { return owner_; }

private:
    friend class EventDispatcher;
    Node* owner_ = nullptr;
    bool enabled_ = true;
    bool paused_ = false;
    bool dead_ = false;
    std::vector<int> claimed_;
};

class KeyListener {
public:
    std::function<void(int keyCode)> onReleased;
    std::function<void(int keyCode)> onPressed;
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

private:
    friend class EventDispatcher;
    Node* owner_ = nullptr;
    bool enabled_ = true;
    bool paused_ = false;
    bool dead_ = false;
};

class EventDispatcher {
public:
    ~EventDispatcher();
    TouchListener* addTouchListener(Node* owner);
    KeyListener* addKeyListener(Node* owner);
    void removeListenersFor(Node* owner);
    void removeTouchListener(TouchListener* l);
    void pauseListenersFor(Node* owner);
    void resumeListenersFor(Node* owner);
    bool listenersPausedFor(const Node* owner) const;

    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void keyPressed(int code);
    void keyReleased(int code);
    // Forgets every touch in progress (scene change).
    void resetTouches();
    void clear();

private:
    bool usable(const Node* owner) const;
    void sweep();
    void finishTouch(int id, Vec2 p, std::function<void(const Touch&)> TouchListener::*handler);
    void dispatchKey(int code, std::function<void(int)> KeyListener::*handler);
    std::vector<TouchListener*> touch_;
    std::vector<KeyListener*> keys_;
    struct Active {
        int id;
        Touch touch;
    };
    std::vector<Active> active_;
    int depth_ = 0;
};

}  // namespace eng
