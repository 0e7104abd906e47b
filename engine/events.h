// Touch and key input. Touches reach listeners in front-to-back order of the
// scene graph (a button drawn over the scene's layer hears the touch first);
// a listener that claims a touch on began receives its moves and its end.
//
// A listener may follow one finger at a time (a scene where a finger carries
// a piece or draws a line): then a touch's moves and its end reach it only
// when that same finger took something on began, a finger that took nothing
// is not heard again until it lifts, and while the finger that took
// something is down no other finger is heard at all. When it is gone the
// next finger down is offered to began as a first finger would be.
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
    // One finger at a time: every touch offered is claimed, and onBegan's
    // answer says instead whether the finger took something (see above).
    bool oneFinger = false;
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
    int holder_ = -1;  // the finger that took something (oneFinger), or none
    // A claimed touch that reaches the listener's handlers.
    bool hears(int id) const;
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
