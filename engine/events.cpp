/*
 * Delivers touches and keys to listeners that belong to nodes. A finger going down is offered to
 * the running scene's listeners from front to back, and the claims made then decide who hears its
 * moves and its end; keys have no claims and go to every usable listener. Listeners are owned here
 * and removed in two steps: they are marked dead, then freed by sweep() once no dispatch is on the
 * stack, which depth_ counts. Handlers may therefore add or remove listeners while they are being
 * called.
 */
#include "engine/events.h"

#include <algorithm>
#include <unordered_map>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/node.h"

namespace eng {

// A claim alone is enough for a listener of many fingers. With oneFinger it must also be the
// holder: if fingers 0 and 1 are claimed and 0 holds, 1 is kept from the listeners behind but not
// heard here.
bool TouchListener::hears(int id) const {
    if (std::find(claimed_.begin(), claimed_.end(), id) == claimed_.end()) return false;
    return !oneFinger || holder_ == id;
}

EventDispatcher::~EventDispatcher() { clear(); }

// The dispatcher keeps ownership of the pointer returned. A listener added from inside a handler
// misses the event under way, since dispatch loops run over copies of the list.
TouchListener* EventDispatcher::addTouchListener(Node* owner) {
    auto* l = new TouchListener();
    l->owner_ = owner;
    touch_.push_back(l);
    return l;
}

KeyListener* EventDispatcher::addKeyListener(Node* owner) {
    auto* l = new KeyListener();
    l->owner_ = owner;
    keys_.push_back(l);
    return l;
}

void EventDispatcher::removeListenersFor(Node* owner) {
    for (auto* l : touch_)
        if (l->owner_ == owner) l->dead_ = true;
    for (auto* l : keys_)
        if (l->owner_ == owner) l->dead_ = true;
    sweep();
}

// Pointers are compared before anything is read through them, so one no longer in the list is
// ignored.
void EventDispatcher::removeTouchListener(TouchListener* l) {
    for (auto* t : touch_)
        if (t == l) t->dead_ = true;
    sweep();
}

void EventDispatcher::pauseListenersFor(Node* owner) {
    for (auto* l : touch_)
        if (l->owner_ == owner) l->paused_ = true;
    for (auto* l : keys_)
        if (l->owner_ == owner) l->paused_ = true;
}

void EventDispatcher::resumeListenersFor(Node* owner) {
    for (auto* l : touch_)
        if (l->owner_ == owner) l->paused_ = false;
    for (auto* l : keys_)
        if (l->owner_ == owner) l->paused_ = false;
}

// The first live listener answers for the node, touch before key; a node without any counts as not
// paused.
bool EventDispatcher::listenersPausedFor(const Node* owner) const {
    for (auto* l : touch_)
        if (l->owner_ == owner && !l->dead_) return l->paused_;
    for (auto* l : keys_)
        if (l->owner_ == owner && !l->dead_) return l->paused_;
    return false;
}

bool EventDispatcher::usable(const Node* owner) const {
    // Only nodes of the running scene hear input.
    Scene* running = Director::get().getRunningScene();
    const Node* n = owner;
    while (n && n->getParent()) n = n->getParent();
    return n && n == running;
}

void EventDispatcher::sweep() {
    // A handler further up the stack may belong to a listener marked dead, and the copied lists
    // still point to it. The outermost dispatch sweeps again when depth_ is back to 0.
    if (depth_ > 0) return;
    auto dropTouch = [](TouchListener* l) {
        if (!l->dead_) return false;
        delete l;
        return true;
    };
    touch_.erase(std::remove_if(touch_.begin(), touch_.end(), dropTouch), touch_.end());
    auto dropKey = [](KeyListener* l) {
        if (!l->dead_) return false;
        delete l;
        return true;
    };
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(), dropKey), keys_.end());
}

namespace {
// Draw order of every node in the running scene: later drawn = in front.
void order(Node* n, std::unordered_map<const Node*, int>& out, int& next) {
    // Relies on the children coming in rising z order. With children at z -1, 0 and 2 the ranks
    // are 0 for the first, 1 for the node itself, then 2 and 3.
    std::vector<Node*> kids = n->sortedChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) order(kids[i], out, next);
    out[n] = next++;
    for (; i < kids.size(); ++i) order(kids[i], out, next);
}
}  // namespace

void EventDispatcher::touchBegan(int id, Vec2 p) {
    for (auto& a : active_)
        if (a.id == id) return;  // already down
    Touch t;
    t.id = id;
    t.location = t.startLocation = t.previousLocation = p;
    active_.push_back({id, t});
    Scene* running = Director::get().getRunningScene();
    if (!running) return;
    std::unordered_map<const Node*, int> rank;
    int next = 0;
    order(running, rank, next);
    std::vector<TouchListener*> cands;
    for (auto* l : touch_)
        if (!l->dead_ && l->enabled_ && !l->paused_ && rank.count(l->owner_)) cands.push_back(l);
    // Highest rank first, so the frontmost node is asked first; listeners of one node keep the
    // order they were added in.
    std::stable_sort(cands.begin(), cands.end(),
                     [&](TouchListener* a, TouchListener* b) { return rank[a->owner_] > rank[b->owner_]; });
    ++depth_;
    for (auto* l : cands) {
        // Checked again because a handler called earlier in this loop may have removed, disabled
        // or paused this one.
        if (l->dead_ || !l->enabled_ || l->paused_ || !l->onBegan) continue;
        if (l->oneFinger) {
            // Every touch is claimed; only a first finger is asked, and
            // only one that took something is heard again.
            l->claimed_.push_back(id);
            if (l->holder_ < 0 && l->onBegan(t)) l->holder_ = id;
            // Stops here even when onBegan refused the finger or was not asked: the claim alone
            // swallows it.
            if (l->swallow) break;
            continue;
        }
        if (l->onBegan(t)) {
            l->claimed_.push_back(id);
            if (l->swallow) break;
        }
    }
    --depth_;
    sweep();
}

void EventDispatcher::touchMoved(int id, Vec2 p) {
    Touch* t = nullptr;
    for (auto& a : active_)
        if (a.id == id) t = &a.touch;
    if (!t) return;
    t->previousLocation = t->location;
    t->location = p;
    // Handlers get a copy, since one that ends or resets touches changes active_ and would leave
    // `t` dangling.
    Touch copy = *t;
    std::vector<TouchListener*> ls = touch_;
    ++depth_;
    for (auto* l : ls) {
        if (l->dead_ || l->paused_ || !l->enabled_ || !l->hears(id)) continue;
        if (l->onMoved && usable(l->owner_)) l->onMoved(copy);
    }
    --depth_;
    sweep();
}

void EventDispatcher::touchEnded(int id, Vec2 p) { finishTouch(id, p, &TouchListener::onEnded); }
void EventDispatcher::touchCancelled(int id, Vec2 p) { finishTouch(id, p, &TouchListener::onCancelled); }

// The finger left (or the system took the touch away): the listeners that
// claimed it hear it once, and it is forgotten.
void EventDispatcher::finishTouch(int id, Vec2 p, std::function<void(const Touch&)> TouchListener::*handler) {
    auto it = std::find_if(active_.begin(), active_.end(), [id](const Active& a) { return a.id == id; });
    if (it == active_.end()) return;
    it->touch.previousLocation = it->touch.location;
    it->touch.location = p;
    Touch copy = it->touch;
    // Forgotten before any handler runs, so a nested call for the same id finds nothing to end
    // twice.
    active_.erase(it);
    std::vector<TouchListener*> ls = touch_;
    ++depth_;
    for (auto* l : ls) {
        auto c = std::find(l->claimed_.begin(), l->claimed_.end(), id);
        if (c == l->claimed_.end()) continue;
        // Asked before the claim and the holder are cleared, as hears() needs both.
        bool heard = l->hears(id);
        l->claimed_.erase(c);
        // However the finger left (lifted, taken away, or while the listener
        // was paused), the next finger down is a first finger again.
        if (l->holder_ == id) l->holder_ = -1;
        if (!heard || l->dead_ || l->paused_ || !l->enabled_) continue;
        if (l->*handler && usable(l->owner_)) (l->*handler)(copy);
    }
    --depth_;
    sweep();
}

void EventDispatcher::keyPressed(int code) { dispatchKey(code, &KeyListener::onPressed); }
void EventDispatcher::keyReleased(int code) { dispatchKey(code, &KeyListener::onReleased); }

void EventDispatcher::dispatchKey(int code, std::function<void(int)> KeyListener::*handler) {
    std::vector<KeyListener*> ls = keys_;
    ++depth_;
    for (auto* l : ls)
        if (!l->dead_ && !l->paused_ && l->enabled_ && l->*handler && usable(l->owner_)) (l->*handler)(code);
    --depth_;
    sweep();
}

// Fingers still down are forgotten without onEnded or onCancelled; their later moves and ends find
// no entry in active_ and do nothing until they are pressed again.
void EventDispatcher::resetTouches() {
    active_.clear();
    for (auto* l : touch_) {
        l->claimed_.clear();
        l->holder_ = -1;
    }
}

// Frees at once without looking at depth_, so it must not be called from a handler.
void EventDispatcher::clear() {
    for (auto* l : touch_) delete l;
    for (auto* l : keys_) delete l;
    touch_.clear();
    keys_.clear();
    active_.clear();
}

}  // namespace eng
