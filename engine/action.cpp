/*
 * Changes nodes over time and keeps the list of running actions. The manager steps its live
 * entries; an interval action turns elapsed seconds into a fraction t and hands it to update(),
 * which writes to the node. Sequence, Spawn, Repeat and Ease drive their children through update()
 * with a t of their own, while RepeatForever calls step() on its child. Starting values are read
 * in startWithTarget(), so that must run before each round of updates. Removal sets a cancel flag
 * shared by the whole action tree and marks the entry dead; during an update pass the entry is
 * erased only once the pass is over.
 */
#include "engine/action.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/sprite.h"

namespace eng {

namespace {
// Slack in seconds for summed frame times, so that a total which rounds to just under the duration
// does not cost one more frame.
constexpr double kEps = 1e-6;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void IntervalAction::step(float dt) {
    if (done_) return;
    elapsed_ += dt;
    // A zero-length action passes this test on its first step, even with dt 0, and so gets
    // update(1) at once.
    if (elapsed_ >= duration_ - kEps) {
        done_ = true;
        update(1.f);
    } else {
        update(float(elapsed_ / duration_));
    }
}

namespace act {
namespace {

template <class T>
T lerp(T a, T b, float t) {
    // The end value is returned as it is, because a + (b - a) can differ from b in the last bits.
    return t >= 1.f ? b : a + (b - a) * t;
}

class MoveTo : public IntervalAction {
public:
    MoveTo(float d, Vec2 to, bool relative) : IntervalAction(d), to_(to), relative_(relative) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        // Read at start and not at construction, so a move inside a sequence begins where the
        // previous child left the node. A relative move of 10 repeated three times from 0
        // therefore ends at 30.
        from_ = t->getPosition();
        end_ = relative_ ? from_ + to_ : to_;
    }
    void update(float t) override { target_->setPosition(lerp(from_, end_, t)); }

private:
    Vec2 to_, from_, end_;
    bool relative_;
};

class ScaleTo : public IntervalAction {
public:
    ScaleTo(float d, Vec2 s, bool relative) : IntervalAction(d), s_(s), relative_(relative) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        from_ = {t->getScaleX(), t->getScaleY()};
        // The relative form multiplies: a node at scale 0.5 scaled by 2 ends at 1, not at 2.5.
        end_ = relative_ ? Vec2{from_.x * s_.x, from_.y * s_.y} : s_;
    }
    void update(float t) override {
        Vec2 s = lerp(from_, end_, t);
        target_->setScale(s.x, s.y);
    }

private:
    Vec2 s_, from_, end_;
    bool relative_;
};

class RotateTo : public IntervalAction {
public:
    RotateTo(float d, float deg, bool relative) : IntervalAction(d), deg_(deg), relative_(relative) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        from_ = t->getRotation();
        if (relative_) {
            end_ = from_ + deg_;
        } else {
            // The short way round, as a child would turn a dial.
            float start = std::fmod(from_, 360.f);
            // From 350 to 10 the difference is -340, which becomes +20. The node then turns from
            // 350 to 370 and passes 360 at the halfway point.
            float diff = std::fmod(deg_, 360.f) - start;
            if (diff > 180.f) diff -= 360.f;
            if (diff < -180.f) diff += 360.f;
            from_ = start;
            end_ = start + diff;
            // end_ may lie outside the requested number, such as 370 for a target of 10, so the
            // last update writes the angle as the caller gave it.
            exact_ = deg_;
        }
    }
    void update(float t) override {
        if (t >= 1.f) {
            target_->setRotation(relative_ ? end_ : exact_);
        } else {
            target_->setRotation(from_ + (end_ - from_) * t);
        }
    }

private:
    float deg_, from_ = 0, end_ = 0, exact_ = 0;
    bool relative_;
};

class FadeTo : public IntervalAction {
public:
    FadeTo(float d, int to) : IntervalAction(d), to_(to) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        from_ = t->getOpacity();
    }
    void update(float t) override {
        float o = t >= 1.f ? float(to_) : from_ + (to_ - from_) * t;
        // An eased t can fall below 0 and push the value out of range, hence the clamp before the
        // narrowing cast. Adding 0.5 rounds to nearest: 127.5 becomes 128, and 255.5 still
        // truncates to 255.
        target_->setOpacity(uint8_t(std::clamp(o, 0.f, 255.f) + 0.5f));
    }

private:
    int to_;
    float from_ = 0;
};

class TintTo : public IntervalAction {
public:
    TintTo(float d, Color3B c) : IntervalAction(d), to_(c) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        from_ = t->getColor();
    }
    void update(float t) override {
        if (t >= 1.f) return target_->setColor(to_);
        // Channels are truncated, not rounded: 0 to 255 at t 0.5 gives 127. The branch above sets
        // the exact target colour at the end.
        auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(a + (int(b) - int(a)) * t); };
        target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
    }

private:
    Color3B to_, from_;
};

class Blink : public IntervalAction {
public:
    Blink(float d, int times) : IntervalAction(d), times_(times) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        wasVisible_ = t->isVisible();
    }
    void update(float t) override {
        if (t >= 1.f) return target_->setVisible(wasVisible_);
        // Each blink takes one slice, hidden in its first half and visible in its second. With 2
        // blinks the slice is 0.5, so the node is hidden up to t 0.25 and shown from there to 0.5.
        // The max keeps a count of 0 from dividing by zero.
        float slice = 1.f / float(std::max(1, times_));
        float m = std::fmod(t, slice);
        target_->setVisible(m > slice / 2);
    }
    void stop() override {
        // Stopping halfway must not leave the node hidden. The target is still null if the action
        // was never started, as happens to the child of a Repeat with a count of 0.
        if (target_) target_->setVisible(wasVisible_);
    }

private:
    int times_;
    bool wasVisible_ = true;
};

class JumpBy : public IntervalAction {
public:
    JumpBy(float d, Vec2 by, float h, int jumps) : IntervalAction(d), by_(by), h_(h), jumps_(jumps) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        from_ = t->getPosition();
    }
    void update(float t) override {
        if (t >= 1.f) return target_->setPosition(from_ + by_);
        // frac is the progress within the current jump, and 4 * frac * (1 - frac) is a parabola
        // that is 0 at both ends and 1 in the middle. With 2 jumps of height 40, t 0.25 gives frac
        // 0.5 and a lift of 40 on top of a quarter of by_.y.
        float frac = std::fmod(t * float(jumps_), 1.f);
        float y = h_ * 4.f * frac * (1.f - frac) + by_.y * t;
        target_->setPosition(from_ + Vec2{by_.x * t, y});
    }

private:
    Vec2 by_, from_;
    float h_;
    int jumps_;
};

// Has no effect on the node; its duration alone holds back what follows it in a sequence.
class Delay : public IntervalAction {
public:
    using IntervalAction::IntervalAction;
    void update(float) override {}
};

// Zero-length actions run their effect once, when reached.
class Instant : public IntervalAction {
public:
    explicit Instant(std::function<void(Node*)> fn) : IntervalAction(0), fn_(std::move(fn)) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        fired_ = false;
    }
    void update(float t) override {
        if (t >= 1.f && !fired_) {
            // Set before the check and the call, so the effect is used up even when it is skipped.
            // Only a new startWithTarget() arms it again, which is how it fires once per round
            // inside a repeat.
            fired_ = true;
            // A scene fading out only moves: what it would do is over.
            if (Director::get().isLeaving(target_)) return;
            // The local copy keeps the callable and its captures alive through the call, even if
            // the call destroys this action.
            auto fn = fn_;
            fn(target_);
        }
    }

private:
    std::function<void(Node*)> fn_;
    bool fired_ = false;
};

class Animate : public IntervalAction {
public:
    // The base class is initialised first, so the frame count is read before the vector is moved
    // into frames_.
    Animate(std::vector<std::string> frames, float per)
        : IntervalAction(per * float(frames.size())), frames_(std::move(frames)) {}
    void update(float t) override {
        if (frames_.empty()) return;
        // With 4 frames, t 0.5 gives index 2. The min covers a product that rounds up to the frame
        // count.
        size_t i = std::min(frames_.size() - 1, size_t(t * float(frames_.size())));
        if (t >= 1.f) i = frames_.size() - 1;
        // The texture is set only when the index changes, not on every update. A start resets
        // shown_ to -1, so the first picture is set again in each round.
        if (int(i) == shown_) return;
        shown_ = int(i);
        if (auto* s = dynamic_cast<Sprite*>(target_)) s->setTexture(frames_[i]);
    }
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        shown_ = -1;
    }

private:
    std::vector<std::string> frames_;
    int shown_ = -1;
};

// An unchecked cast: children of the composites must derive from IntervalAction. RepeatForever
// derives directly from Action, so it does not qualify as a child.
IntervalAction* asInterval(Action* a) { return static_cast<IntervalAction*>(a); }

class Sequence : public IntervalAction {
public:
    explicit Sequence(std::vector<ActionPtr> v) : IntervalAction(0), items_(std::move(v)) {
        float total = 0;
        for (auto& a : items_) {
            starts_.push_back(total);
            total += a->duration();
        }
        duration_ = total;
    }
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        current_ = 0;
        started_ = false;
    }
    void update(float t) override {
        double now = t >= 1.f ? duration_ : double(t) * duration_;
        // One long frame can finish several children. Each still gets its update(1) before the
        // next one starts, so the next reads finished values from the node.
        while (current_ < items_.size()) {
            IntervalAction* a = asInterval(items_[current_].get());
            if (!started_) {
                a->startWithTarget(target_);
                started_ = true;
            }
            double end = starts_[current_] + a->duration();
            if (t >= 1.f || now >= end - kEps) {
                a->update(1.f);
                ++current_;
                started_ = false;
                // The child may have removed the node or cancelled this action, and then no later
                // child may start.
                if (target_->isCleanedUp() || cancelled()) return;
                continue;
            }
            float local = a->duration() > 0 ? float((now - starts_[current_]) / a->duration()) : 1.f;
            // The previous child may end up to kEps early, which makes the local time slightly
            // negative here.
            a->update(std::clamp(local, 0.f, 1.f));
            return;
        }
    }
    void stop() override {
        // Only the child in progress has something to undo; earlier ones have ended and later ones
        // have not started.
        if (current_ < items_.size() && started_) items_[current_]->stop();
    }
    void bindCancel(std::shared_ptr<bool> f) override {
        Action::bindCancel(f);
        // The whole tree shares one flag, so a nested composite also sees the cancellation in the
        // middle of its own loop.
        for (auto& a : items_) a->bindCancel(f);
    }

private:
    std::vector<ActionPtr> items_;
    std::vector<double> starts_;
    size_t current_ = 0;
    bool started_ = false;
};

// Starts all its children together and lasts as long as the longest. With lengths 0.5 and 2, t
// 0.25 is second 0.5: the first child gets 1 and is finished, the second gets 0.25.
class Spawn : public IntervalAction {
public:
    explicit Spawn(std::vector<ActionPtr> v) : IntervalAction(0), items_(std::move(v)) {
        for (auto& a : items_) duration_ = std::max(duration_, a->duration());
        finished_.assign(items_.size(), false);
    }
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        for (auto& a : items_) a->startWithTarget(t);
        finished_.assign(items_.size(), false);
    }
    void update(float t) override {
        double now = t >= 1.f ? duration_ : double(t) * duration_;
        for (size_t i = 0; i < items_.size(); ++i) {
            if (finished_[i]) continue;
            IntervalAction* a = asInterval(items_[i].get());
            // Zero-length children go straight to 1, which also avoids dividing by their duration.
            float local = (a->duration() <= 0 || t >= 1.f) ? 1.f : float(now / a->duration());
            if (local >= 1.f - 1e-6f) {
                local = 1.f;
                // A finished child gets no further updates, so its end value is written once and
                // other actions may then change the same property.
                finished_[i] = true;
            }
            a->update(local);
            if (target_->isCleanedUp() || cancelled()) return;
        }
    }
    void stop() override {
        // This includes children that have already finished, so a child's stop() has to tolerate a
        // call after its end.
        for (auto& a : items_) a->stop();
    }
    void bindCancel(std::shared_ptr<bool> f) override {
        Action::bindCancel(f);
        for (auto& a : items_) a->bindCancel(f);
    }

private:
    std::vector<ActionPtr> items_;
    std::vector<bool> finished_;
};

// Plays the child a fixed number of times, restarting it between rounds so that it reads the node
// afresh. With a length of 0.5 and 4 rounds, t 0.4 is second 0.8: round one is closed and round
// two gets 0.6.
class Repeat : public IntervalAction {
public:
    Repeat(ActionPtr a, unsigned n) : IntervalAction(a->duration() * float(n)), inner_(std::move(a)), times_(n) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        done_count_ = 0;
        if (times_ > 0) inner_->startWithTarget(t);
    }
    void update(float t) override {
        if (times_ == 0) return;
        IntervalAction* a = asInterval(inner_.get());
        double d = a->duration();
        double now = t >= 1.f ? duration_ : double(t) * duration_;
        while (done_count_ < times_) {
            double end = (done_count_ + 1) * d;
            // For a zero-length child this holds in every round, so all rounds run in a single
            // update and the division below is not reached with d at 0.
            if (t >= 1.f || now >= end - kEps) {
                a->update(1.f);
                ++done_count_;
                if (target_->isCleanedUp() || cancelled()) return;
                if (done_count_ < times_) a->startWithTarget(target_);
                continue;
            }
            a->update(float((now - done_count_ * d) / d));
            return;
        }
    }
    void stop() override { inner_->stop(); }
    void bindCancel(std::shared_ptr<bool> f) override {
        Action::bindCancel(f);
        inner_->bindCancel(f);
    }

private:
    ActionPtr inner_;
    unsigned times_;
    unsigned done_count_ = 0;
};

// Has no end of its own: isDone() stays false, so the manager keeps the entry until it is removed
// or cleared.
class RepeatForever : public Action {
public:
    explicit RepeatForever(ActionPtr a) : inner_(std::move(a)) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        inner_->startWithTarget(t);
    }
    void step(float dt) override {
        IntervalAction* a = asInterval(inner_.get());
        a->step(dt);
        int guard = 0;
        // Time left over from a round goes into the next, so the rhythm does not drift: a child of
        // 0.5 that has reached 0.6 restarts and is stepped by 0.1. The guard allows at most 1000
        // restarts per step when the child is tiny compared with dt.
        while (a->isDone() && !target_->isCleanedUp() && !cancelled() && guard++ < 1000) {
            double over = a->elapsed() - a->duration();
            a->startWithTarget(target_);
            if (a->duration() <= 0) break;  // zero-length: once a frame
            a->step(float(over > 0 ? over : 0));
        }
    }
    bool isDone() const override { return false; }
    void stop() override { inner_->stop(); }
    void bindCancel(std::shared_ptr<bool> f) override {
        Action::bindCancel(f);
        inner_->bindCancel(f);
    }

private:
    ActionPtr inner_;
};

class Ease : public IntervalAction {
public:
    Ease(ActionPtr a, std::function<float(float)> f)
        : IntervalAction(a->duration()), inner_(std::move(a)), f_(std::move(f)) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        inner_->startWithTarget(t);
    }
    // The curve is skipped at the end, so the child receives exactly 1 and lands on its end value
    // whatever f_ would round to.
    void update(float t) override { asInterval(inner_.get())->update(t >= 1.f ? 1.f : f_(t)); }
    void stop() override { inner_->stop(); }
    void bindCancel(std::shared_ptr<bool> f) override {
        Action::bindCancel(f);
        inner_->bindCancel(f);
    }

private:
    ActionPtr inner_;
    std::function<float(float)> f_;
};

}  // namespace

// Two cubic halves that meet at 0.5 when t is 0.5. The first dips below 0, to about -0.1 at t
// 0.25, and the second rises above 1, to about 1.1 at t 0.75.
float backInOut(float t) {
    const float overshoot = 1.70158f * 1.525f;
    t *= 2.f;
    if (t < 1.f) return (t * t * ((overshoot + 1.f) * t - overshoot)) / 2.f;
    t -= 2.f;
    return (t * t * ((overshoot + 1.f) * t + overshoot)) / 2.f + 1.f;
}

ActionPtr moveTo(float d, Vec2 to) { return std::make_unique<MoveTo>(d, to, false); }
ActionPtr moveBy(float d, Vec2 by) { return std::make_unique<MoveTo>(d, by, true); }
ActionPtr scaleTo(float d, float s) { return std::make_unique<ScaleTo>(d, Vec2{s, s}, false); }
ActionPtr scaleTo(float d, Vec2 s) { return std::make_unique<ScaleTo>(d, s, false); }
ActionPtr scaleBy(float d, Vec2 s) { return std::make_unique<ScaleTo>(d, s, true); }
ActionPtr rotateTo(float d, float deg) { return std::make_unique<RotateTo>(d, deg, false); }
ActionPtr rotateBy(float d, float deg) { return std::make_unique<RotateTo>(d, deg, true); }
ActionPtr fadeIn(float d) { return std::make_unique<FadeTo>(d, 255); }
ActionPtr fadeOut(float d) { return std::make_unique<FadeTo>(d, 0); }
ActionPtr fadeTo(float d, uint8_t o) { return std::make_unique<FadeTo>(d, o); }
ActionPtr tintTo(float d, Color3B c) { return std::make_unique<TintTo>(d, c); }
ActionPtr blink(float d, int times) { return std::make_unique<Blink>(d, times); }
ActionPtr jumpBy(float d, Vec2 by, float h, int jumps) { return std::make_unique<JumpBy>(d, by, h, jumps); }
ActionPtr delay(float d) { return std::make_unique<Delay>(d); }
ActionPtr callFunc(std::function<void()> fn) {
    return std::make_unique<Instant>([fn = std::move(fn)](Node*) { fn(); });
}
ActionPtr removeSelf() {
    return std::make_unique<Instant>([](Node* n) { n->removeFromParent(); });
}
ActionPtr show() {
    return std::make_unique<Instant>([](Node* n) { n->setVisible(true); });
}
ActionPtr hide() {
    return std::make_unique<Instant>([](Node* n) { n->setVisible(false); });
}
ActionPtr place(Vec2 at) {
    return std::make_unique<Instant>([at](Node* n) { n->setPosition(at); });
}
ActionPtr animate(const std::vector<std::string>& frames, float perFrame) {
    return std::make_unique<Animate>(frames, perFrame);
}
ActionPtr repeat(ActionPtr a, unsigned times) { return std::make_unique<Repeat>(std::move(a), times); }
ActionPtr repeatForever(ActionPtr a) { return std::make_unique<RepeatForever>(std::move(a)); }
ActionPtr easeBackInOut(ActionPtr a) { return std::make_unique<Ease>(std::move(a), backInOut); }
// The mirror image of easeBackIn, 1 - in(1 - t): at t 0.5 this curve gives about 1.088 and the
// other about -0.088.
ActionPtr easeBackOut(ActionPtr a) {
    return std::make_unique<Ease>(std::move(a), [](float t) {
        const float o = 1.70158f;
        t -= 1.f;
        return t * t * ((o + 1.f) * t + o) + 1.f;
    });
}
ActionPtr easeBackIn(ActionPtr a) {
    return std::make_unique<Ease>(std::move(a), [](float t) {
        const float o = 1.70158f;
        return t * t * ((o + 1.f) * t - o);
    });
}
ActionPtr easeInOut(ActionPtr a, float rate) {
    return std::make_unique<Ease>(std::move(a), [rate](float t) {
        t *= 2.f;
        if (t < 1.f) return 0.5f * std::pow(t, rate);
        return 1.f - 0.5f * std::pow(2.f - t, rate);
    });
}
ActionPtr sequence(std::vector<ActionPtr> actions) { return std::make_unique<Sequence>(std::move(actions)); }
// The rest scale is passed in and not read from the node, so a pulse begun while the node is off
// its normal size still heads back to that size.
ActionPtr pulse(float half, Vec2 rest, float factor) {
    return sequence(scaleTo(half, rest * factor), scaleTo(half, rest));
}
ActionPtr spawn(std::vector<ActionPtr> actions) { return std::make_unique<Spawn>(std::move(actions)); }

}  // namespace act

// --- manager ---------------------------------------------------------------

Action* ActionManager::add(Node* target, ActionPtr a) {
    // Taken before the move, as both the calls below and the caller need it. The entry keeps
    // ownership, so the returned pointer is good only until the entry is erased.
    Action* raw = a.get();
    Entry e;
    e.target = target;
    e.action = std::move(a);
    e.cancel = std::make_shared<bool>(false);
    raw->bindCancel(e.cancel);
    Director& d = Director::get();
    // An action added during a frame gets dt 0 if it is stepped in that same frame, so it is not
    // charged for time before it existed. Outside a frame the marker is the largest value, which
    // matches no real frame count.
    e.freshFrame = d.inFrame() ? d.frames() : ~0ull;
    // Stored before it is started, so the action is already listed if its start looks at or
    // changes the manager.
    entries_.push_back(std::move(e));
    raw->startWithTarget(target);
    return raw;
}

void ActionManager::removeAllFor(Node* target) {
    for (auto& e : entries_)
        if (e.target == target && !e.dead) {
            e.dead = true;
            *e.cancel = true;
            // By now the entry is marked dead and the flag is set, so a composite still on the
            // call stack returns after its current child.
            e.action->stop();
        }
    // During an update pass the removed action may be the one now running; erasing it here would
    // destroy it in the middle of its step. The pass sweeps when it ends.
    if (!updating_) sweep();
}

// Matches by address among the top-level actions, so a child of a composite is not found and an
// unknown pointer changes nothing.
void ActionManager::remove(Action* a) {
    for (auto& e : entries_)
        if (e.action.get() == a && !e.dead) {
            e.dead = true;
            *e.cancel = true;
            e.action->stop();
        }
    if (!updating_) sweep();
}

// Removes every match, not just the first, and looks only at the tag of the top-level action, not
// at those of its children.
void ActionManager::removeByTag(Node* target, int tag) {
    for (auto& e : entries_)
        if (e.target == target && !e.dead && e.action->getTag() == tag) {
            e.dead = true;
            *e.cancel = true;
            e.action->stop();
        }
    if (!updating_) sweep();
}

int ActionManager::countFor(const Node* target) const {
    int n = 0;
    // Dead entries waiting for the sweep are left out here, though size() still counts them.
    for (auto& e : entries_)
        if (e.target == target && !e.dead) ++n;
    return n;
}

void ActionManager::update(float dt) {
    updating_ = true;
    uint64_t frame = Director::get().frames();
    // Indexing with a fresh size() each time survives reallocation and also reaches entries added
    // during the pass. The pointer taken below stays good because the actions live on the heap and
    // only their owners move.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead) continue;
        Action* a = entries_[i].action.get();
        a->step(entries_[i].freshFrame == frame ? 0.f : dt);
        // The step may have added entries (reallocating) or removed this one.
        if (!entries_[i].dead && a->isDone()) entries_[i].dead = true;
    }
    updating_ = false;
    // Actions that ran to their end are erased here without a stop() call, which is kept for
    // removal from outside.
    sweep();
}

void ActionManager::sweep() {
    // remove_if keeps the order of the survivors, so actions go on being stepped in the order they
    // were added.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                   entries_.end());
}

// Drops everything at once, with no stop() call and no cancel flag set, so a node in the middle of
// a blink keeps the visibility it has at that moment.
void ActionManager::clear() { entries_.clear(); }

}  // namespace eng
