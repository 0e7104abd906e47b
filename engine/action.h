// Timed actions on nodes, built with the factory functions in namespace act:
//
//   title->runAction(act::repeatForever(act::sequence(
//       act::scaleTo(1.f, {0.95f * sx, 0.95f * sy}), act::scaleTo(0.5f, {sx, sy}))));
//
// Interval actions end on their exact end values: a scale to (a, b) leaves
// the node at exactly (a, b), whatever the frame times were.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"

namespace eng {

class Action {
public:
    virtual ~Action() = default;
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() {}
    virtual float duration() const { return 0.f; }
    Node* target() const { return target_; }
    // Set when the action is stopped from outside; composite actions stop
    // running their children at once.
    virtual void bindCancel(std::shared_ptr<bool> flag) { cancel_ = std::move(flag); }
    bool cancelled() const { return cancel_ && *cancel_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    int tag_ = kNoTag;
    std::shared_ptr<bool> cancel_;
};

// An action of fixed length, driven by update(t) with t from 0 to 1.
class IntervalAction : public Action {
public:
    explicit IntervalAction(float d) : duration_(d < 0 ? 0 : d) {}
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return duration_; }
    virtual void update(float t) = 0;
    double elapsed() const { return elapsed_; }

protected:
    float duration_;
    double elapsed_ = 0;
    bool done_ = false;
    bool firstTick_ = true;
};

namespace act {

ActionPtr moveTo(float d, Vec2 to);
ActionPtr moveBy(float d, Vec2 by);
ActionPtr scaleTo(float d, float s);
ActionPtr scaleTo(float d, Vec2 s);  // (x scale, y scale)
ActionPtr scaleBy(float d, Vec2 s);
ActionPtr rotateTo(float d, float deg);
ActionPtr rotateBy(float d, float deg);
ActionPtr fadeIn(float d);
ActionPtr fadeOut(float d);
ActionPtr fadeTo(float d, uint8_t opacity);
ActionPtr tintTo(float d, Color3B c);
ActionPtr blink(float d, int times);
ActionPtr jumpBy(float d, Vec2 by, float height, int jumps);
ActionPtr delay(float d);
ActionPtr callFunc(std::function<void()> fn);
ActionPtr removeSelf();
ActionPtr show();
ActionPtr hide();
ActionPtr place(Vec2 at);
// Frame animation: shows each picture for `perFrame` seconds, once through.
ActionPtr animate(const std::vector<std::string>& frames, float perFrame);
ActionPtr repeat(ActionPtr a, unsigned times);
ActionPtr repeatForever(ActionPtr a);
ActionPtr easeBackInOut(ActionPtr a);
ActionPtr easeBackOut(ActionPtr a);
ActionPtr easeBackIn(ActionPtr a);
ActionPtr easeInOut(ActionPtr a, float rate);
ActionPtr sequence(std::vector<ActionPtr> actions);
// A press bounce: to `factor` times the `rest` scale in `half` seconds, and
// back to exactly `rest` in as long again.
ActionPtr pulse(float half, Vec2 rest, float factor);
ActionPtr spawn(std::vector<ActionPtr> actions);

template <class... A>
ActionPtr sequence(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return sequence(std::move(v));
}
template <class... A>
ActionPtr spawn(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return spawn(std::move(v));
}

// The ease curve used by easeBackInOut, exposed for tests.
float backInOut(float t);

}  // namespace act

// Runs every node's actions, one step a frame.
class ActionManager {
public:
    Action* add(Node* target, ActionPtr a);
    void removeAllFor(Node* target);
    void remove(Action* a);
    void removeByTag(Node* target, int tag);
    int countFor(const Node* target) const;
    void update(float dt);
    void clear();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Node* target;
        std::unique_ptr<Action> action;
        bool dead = false;
        uint64_t freshFrame = ~0ull;  // frame in which it was added, if added during one
        std::shared_ptr<bool> cancel;
    };
    void sweep();
    std::vector<Entry> entries_;
    bool updating_ = false;
};

}  // namespace eng
