#include "engine/node.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/layer.h"
#include "engine/render.h"

namespace eng {

namespace {
uint64_t g_arrival = 0;
}

void adoptIntoPool(Node* n) { Director::get().poolAdd(n); }

Node::Node() : arrival_(++g_arrival) {}

Node::~Node() {
    auto& d = Director::get();
    d.scheduler().unscheduleAllFor(this);
    d.actions().removeAllFor(this);
    d.events().removeListenersFor(this);
    if (inPool_) d.poolRemove(this);
    for (Node* c : children_) {
        c->parent_ = nullptr;
        delete c;
    }
}

Node* Node::create() { return makeNode<Node>(); }

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0, child ? child->tag_ : kNoTag); }
void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : kNoTag); }

void Node::addChild(Node* child, int z, int tag) {
    if (!child || child == this || child->parent_) return;
    if (child->inPool_) Director::get().poolRemove(child);
    child->parent_ = this;
    child->z_ = z;
    child->tag_ = tag;
    child->arrival_ = ++g_arrival;
    child->cleanedUp_ = false;
    children_.push_back(child);
    orderStale_ = true;
    coverKnown_ = false;
    walkedKnown_ = false;
    // A new parent: the child's world and everything under it are new too,
    // and the way up from it is a new one.
    child->pathDirty_ = false;
    child->markDirty();
}

void Node::setLocalZOrder(int z) {
    // Put where it already is, in front of its equals (a dragged piece is
    // raised on every move of the finger): the drawing order stays the same,
    // and so does what the walk kept of its parent's children.
    if (parent_ && z == z_ && parent_->inFrontOfItsEquals(this)) return;
    z_ = z;
    arrival_ = ++g_arrival;  // a reordered node goes last among its equals
    if (parent_) {
        parent_->orderStale_ = true;
        parent_->coverKnown_ = false;
        parent_->walkedKnown_ = false;
        parent_->markTreeDirty();
    }
}

void Node::removeChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    orderStale_ = true;
    coverKnown_ = false;
    walkedKnown_ = false;
    markTreeDirty();
    child->cleanup();
    child->parent_ = nullptr;
    Director::get().poolAdd(child);
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    while (!children_.empty()) removeChild(children_.back());
}

void Node::cleanup() {
    cleanedUp_ = true;
    auto& d = Director::get();
    d.scheduler().unscheduleAllFor(this);
    d.actions().removeAllFor(this);
    d.events().removeListenersFor(this);
    for (Node* c : children_) c->cleanup();
}

void Node::quiesce() {
    auto& d = Director::get();
    d.scheduler().unscheduleAllExceptUpdateFor(this);
    d.events().removeListenersFor(this);
    for (Node* c : children_) c->quiesce();
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Scene* Node::getScene() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(n);
}

bool Node::drawnBefore(const Node* a, const Node* b) {
    if (a->z_ != b->z_) return a->z_ < b->z_;
    return a->arrival_ < b->arrival_;
}

const std::vector<Node*>& Node::sortedChildren() const {
    if (orderStale_ || drawOrder_.size() != children_.size()) {
        drawOrder_ = children_;
        std::stable_sort(drawOrder_.begin(), drawOrder_.end(), drawnBefore);
        orderStale_ = false;
    }
    return drawOrder_;
}

bool Node::inFrontOfItsEquals(const Node* child) const {
    const std::vector<Node*>& order = sortedChildren();
    auto next = std::upper_bound(order.begin(), order.end(), child, drawnBefore);
    return next == order.end() || (*next)->z_ != child->z_;
}

bool Node::isShown() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

uint8_t Node::getDisplayedOpacity() const {
    float o = opacity_;
    for (const Node* n = parent_; n; n = n->parent_) o = o * n->opacity_ / 255.f;
    return uint8_t(o + 0.5f);
}

Affine Node::nodeToParentTransform() const {
    // translate(position) * rotate * scale * translate(-anchor in points)
    float c = 1.f, s = 0.f;
    if (rotation_ != 0.f) {
        float rad = -degToRad(rotation_);  // clockwise on screen
        c = std::cos(rad);
        s = std::sin(rad);
    }
    Vec2 ap = ignoreAnchor_ ? Vec2{0, 0} : Vec2{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    Affine t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    if (rotation_ == 0.f) {
        t.b = t.c = 0.f;
    }
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Affine Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
Vec2 Node::convertToNodeSpace(Vec2 w) const { return worldToNodeTransform().apply(w); }
Vec2 Node::convertToWorldSpace(Vec2 l) const { return nodeToWorldTransform().apply(l); }
Vec2 Node::convertTouchToNodeSpace(const Touch& t) const { return convertToNodeSpace(t.location); }

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::getWorldBoundingBox() const {
    return nodeToWorldTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Action* Node::runAction(ActionPtr a) {
    if (!a) return nullptr;
    return Director::get().actions().add(this, std::move(a));
}
void Node::stopAllActions() { Director::get().actions().removeAllFor(this); }
void Node::stopAction(Action* a) { Director::get().actions().remove(a); }
void Node::stopActionByTag(int tag) { Director::get().actions().removeByTag(this, tag); }
int Node::getNumberOfRunningActions() const { return Director::get().actions().countFor(this); }

void Node::schedule(TimerFn fn, float interval, const std::string& key) {
    Director::get().scheduler().schedule(this, std::move(fn), interval, Scheduler::kForever, 0.f, key);
}
void Node::schedule(TimerFn fn, float interval, unsigned repeat, float delay, const std::string& key) {
    Director::get().scheduler().schedule(this, std::move(fn), interval, repeat, delay, key);
}
void Node::scheduleOnce(TimerFn fn, float delay, const std::string& key) {
    Director::get().scheduler().schedule(this, std::move(fn), 0.f, 0, delay, key);
}
void Node::unschedule(const std::string& key) { Director::get().scheduler().unschedule(this, key); }
void Node::unscheduleAllCallbacks() { Director::get().scheduler().unscheduleAllFor(this); }
bool Node::isScheduled(const std::string& key) const { return Director::get().scheduler().isScheduled(this, key); }
void Node::scheduleUpdate() {
    schedule([this](float dt) { update(dt); }, 0.f, "__update");
}
void Node::unscheduleUpdate() { unschedule("__update"); }
bool Node::isUpdateScheduled() const { return isScheduled("__update"); }

void Node::markTreeDirty() {
    // Up to the first node this has already gone up from since the walk
    // last came to it (pathDirty_): every node above that one was marked
    // then. The walk may since have passed the nodes above without coming
    // down to it (one of them hidden, shrunk or transparent, or it under a
    // cover), leaving the flags below as they were; then whatever shows it
    // again changes a node above it or the cover, which marks the way up
    // from there, and the walk goes down again through the nodes still
    // marked.
    for (Node* n = this; n && !n->pathDirty_; n = n->parent_) {
        n->treeDirty_ = true;
        n->pathDirty_ = true;
        // A child its parent passes over changed: it is walked again.
        if (n->leftOut_ && n->parent_) n->parent_->walkAgain(n);
        n->leftOut_ = false;
    }
}

void Node::walkAgain(Node* child) {
    if (!walkedKnown_) return;
    auto at = std::lower_bound(walked_.begin(), walked_.end(), child->walkIndex_,
                               [](const Walked& w, size_t index) { return w.index < index; });
    walked_.insert(at, {child->walkIndex_, child});
}

void Node::visit(RenderContext& ctx, const Affine& parentWorld, float parentOpacity, bool parentChanged) {
    const bool keep = ctx.keepsNodeState();
    const bool changed = !keep || parentChanged || selfDirty_;
    // Nothing here or below changed and nothing was drawn last time: a node
    // parked off screen with its subtree costs this test.
    if (!changed && !treeDirty_ && drewNothing_) return;
    if (keep) selfDirty_ = treeDirty_ = pathDirty_ = false;
    // What cannot be seen costs nothing: a hidden node, one shrunk to
    // nothing in either direction or one fully transparent hides its whole
    // subtree too (opacity cascades). Quads wholly off screen are dropped
    // by the context. Whatever shows such a node again changes it or a
    // parent, so what it kept is made afresh then.
    float op = changed ? parentOpacity * opacity_ / 255.f : worldOpacity_;
    // Kept even when it hides the node: a child that changes under a fully
    // transparent parent that did not is still not seen.
    if (keep && changed) worldOpacity_ = op;
    if (!visible_ || scaleX_ == 0.f || scaleY_ == 0.f || op <= 0.f) {
        if (keep) {
            drewNothing_ = true;
            quadsKept_ = false;
        }
        return;
    }
    Affine world = changed ? parentWorld * nodeToParentTransform() : world_;
    if (keep && changed) world_ = world;
    size_t before = ctx.cmds.size();
    if (children_.empty()) {
        // A leaf (most pictures): no children to order, look for a cover
        // among or walk.
        drawSelf(ctx, world, op, changed, keep);
        if (keep) {
            walked_.clear();
            walkedKnown_ = true;
            drewNothing_ = ctx.cmds.size() == before;
        }
        return;
    }
    const std::vector<Node*>& kids = sortedChildren();
    // A child that covers the whole screen with an opaque picture (a
    // background) hides everything drawn before it: the children before it
    // and, when it is in front, this node itself (hit dots behind a
    // background are never walked).
    size_t i = ctx.culling() ? firstSeenChild(kids, world, op, ctx.cullRect(), keep && !changed) : 0;
    // The children not walked now are made afresh when they are next walked.
    if (keep && changed)
        for (size_t k = 0; k < i; ++k) kids[k]->selfDirty_ = true;
    bool selfHidden = i > 0 && kids[i]->z_ >= 0;
    auto self = [&] {
        if (!selfHidden)
            drawSelf(ctx, world, op, changed, keep);
        else if (keep)
            quadsKept_ = false;
    };
    if (keep && !changed && walkedKnown_) {
        // Only the children the last full walk could not pass over.
        size_t w = 0;
        while (w < walked_.size() && walked_[w].index < i) ++w;
        for (; w < walked_.size() && walked_[w].node->z_ < 0; ++w) walked_[w].node->visit(ctx, world, op, false);
        self();
        for (; w < walked_.size(); ++w) walked_[w].node->visit(ctx, world, op, false);
    } else {
        size_t first = i;
        for (; i < kids.size() && kids[i]->z_ < 0; ++i) kids[i]->visit(ctx, world, op, changed);
        self();
        for (; i < kids.size(); ++i) kids[i]->visit(ctx, world, op, changed);
        if (keep) {
            // Those not walked now (under a cover) are kept in the list.
            walked_.clear();
            for (size_t k = 0; k < kids.size(); ++k) {
                Node* c = kids[k];
                c->leftOut_ = k >= first && c->drewNothing_ && !c->selfDirty_ && !c->treeDirty_;
                c->walkIndex_ = k;
                if (!c->leftOut_) walked_.push_back({k, c});
            }
            walkedKnown_ = true;
        }
    }
    if (keep) drewNothing_ = ctx.cmds.size() == before;
}

void Node::drawSelf(RenderContext& ctx, const Affine& world, float op, bool changed, bool keep) {
    size_t first = ctx.cmds.size();
    if (!keep || !keepsQuads()) {
        draw(ctx, world, op);
        ctx.freshQuads += ctx.cmds.size() - first;
        return;
    }
    if (!changed && quadsKept_) {
        // A still node costs a copy of its quads (one, mostly: copied as
        // such, not through a call to copy memory).
        if (quads_.size() == 1)
            ctx.cmds.push_back(quads_[0]);
        else
            ctx.cmds.insert(ctx.cmds.end(), quads_.begin(), quads_.end());
        movedLastWalk_ = false;
        return;
    }
    draw(ctx, world, op);
    const size_t made = ctx.cmds.size() - first;
    ctx.freshQuads += made;
    // A node that changes in walk after walk (one that moves) would only
    // ever overwrite what it kept: it keeps its quads again once it is
    // drawn still (drawn afresh then, once).
    const bool moving = changed && movedLastWalk_;
    movedLastWalk_ = changed;
    if (moving) {
        quadsKept_ = false;
    } else if (made == 1) {
        quads_.resize(1);
        quads_[0] = ctx.cmds[first];
        quadsKept_ = true;
    } else {
        quads_.assign(ctx.cmds.begin() + long(first), ctx.cmds.end());
        quadsKept_ = true;
    }
}

size_t Node::firstSeenChild(const std::vector<Node*>& kids, const Affine& world, float op, Rect area,
                            bool still) const {
    // The last covering child is remembered; it is checked again every
    // frame, and looked for afresh when the children change, when it stops
    // covering, and twice a second (a child may have grown into a cover, or
    // its picture been found opaque once decoded).
    constexpr size_t kNone = size_t(-1);
    bool recheck = !coverKnown_ || (Director::get().frames() % 30 == 0);
    if (!recheck && coverIndex_ != kNone &&
        (coverIndex_ >= kids.size() || !kids[coverIndex_]->coversArea(world, op, area)))
        recheck = true;
    if (recheck) {
        coverIndex_ = kNone;
        if (still && walkedKnown_) {
            // This node did not change: a child the last walk passed over
            // drew nothing and has not changed since (one that changes joins
            // the walked again), so it cannot cover anything now. Only the
            // walked children are looked at, not every old question's nodes.
            for (size_t w = walked_.size(); w-- > 0;)
                if (walked_[w].node->coversArea(world, op, area)) {
                    coverIndex_ = walked_[w].index;
                    break;
                }
        } else {
            for (size_t k = kids.size(); k-- > 0;)
                if (kids[k]->coversArea(world, op, area)) {
                    coverIndex_ = k;
                    break;
                }
        }
        coverKnown_ = true;
    }
    return coverIndex_ < kids.size() ? coverIndex_ : 0;
}

}  // namespace eng
