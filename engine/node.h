// The scene graph: nodes with transforms, children ordered by z, and the
// per-node hooks into the scheduler, the action manager and input.
//
// Ownership: a node belongs to its parent. A node made with create() and not
// yet added anywhere waits in the director's orphan pool and is deleted at the
// end of the frame if nobody adopts it. removeFromParent() stops the node's
// actions, callbacks and listeners at once and frees it at the end of the
// frame, so a node may safely remove itself from inside its own callback.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/render.h"

namespace eng {

class Action;
class Scene;
struct Touch;
class RenderContext;
class Texture;
using ActionPtr = std::unique_ptr<Action>;
using TimerFn = std::function<void(float)>;

constexpr int kNoTag = -1;

class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // A new plain node, owned by the orphan pool until it is added to a parent.
    static Node* create();

    // --- hierarchy -------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void removeFromParent();
    void removeChild(Node* child);
    void removeAllChildren();
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    Scene* getScene();
    // Children sorted by (z, order of addition): the order they are drawn in.
    // Kept from frame to frame and sorted again only after a child is added,
    // removed or given a new z.
    const std::vector<Node*>& sortedChildren() const;

    // --- transform and look ---------------------------------------------
    // Every change to how a node looks goes through these setters, which
    // tell the draw walk (markDirty): a node that did not change, under
    // parents that did not change, keeps its world transform and its quads
    // from the frame before.
    void setPosition(Vec2 p) {
        if (p == position_) return;
        position_ = p;
        markDirty();
    }
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) {
        if (sx == scaleX_ && sy == scaleY_) return;
        scaleX_ = sx;
        scaleY_ = sy;
        markDirty();
    }
    void setScaleX(float s) { setScale(s, scaleY_); }
    void setScaleY(float s) { setScale(scaleX_, s); }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise on screen.
    void setRotation(float deg) {
        if (deg == rotation_) return;
        rotation_ = deg;
        markDirty();
    }
    float getRotation() const { return rotation_; }
    void setAnchorPoint(Vec2 a) {
        if (a == anchor_) return;
        anchor_ = a;
        markDirty();
    }
    Vec2 getAnchorPoint() const { return anchor_; }
    // Layers and scenes place their bottom-left corner at their position.
    void setIgnoreAnchorPointForPosition(bool v) {
        if (v == ignoreAnchor_) return;
        ignoreAnchor_ = v;
        markDirty();
    }
    virtual void setContentSize(Size s) {
        if (s == contentSize_) return;
        contentSize_ = s;
        markDirty();
    }
    Size getContentSize() const { return contentSize_; }
    void setVisible(bool v) {
        if (v == visible_) return;
        visible_ = v;
        markDirty();
    }
    bool isVisible() const { return visible_; }
    // True when this node and all its ancestors are visible.
    bool isShown() const;
    void setOpacity(uint8_t o) {
        if (o == opacity_) return;
        opacity_ = o;
        markDirty();
    }
    uint8_t getOpacity() const { return opacity_; }
    // Opacity cascades: a child is drawn with its own opacity times its parents'.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(Color3B c) {
        if (c == color_) return;
        color_ = c;
        markDirty();
    }
    Color3B getColor() const { return color_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }

    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    Vec2 convertTouchToNodeSpace(const Touch& t) const;
    // The node's content rectangle in its parent's space (axis-aligned hull).
    Rect getBoundingBox() const;
    // The same rectangle in world (scene) space.
    Rect getWorldBoundingBox() const;

    // --- actions ---------------------------------------------------------
    Action* runAction(ActionPtr action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    int getNumberOfRunningActions() const;
    bool isRunningAnyAction() const { return getNumberOfRunningActions() > 0; }

    // --- scheduler -------------------------------------------------------
    // Repeats every `interval` seconds (0 = every frame) until unscheduled.
    void schedule(TimerFn fn, float interval, const std::string& key);
    // Runs after `delay`, then `repeat` more times every `interval`.
    void schedule(TimerFn fn, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(TimerFn fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt) { (void)dt; }

    // --- drawing and inspection -------------------------------------------
    // Adds the quads of this node and its subtree to `ctx`. In the frame's
    // own walk (a context that keeps node state) a node whose parent did not
    // change (`parentChanged` false) and that did not change itself reuses
    // its world transform and its quads, and a subtree where nothing changed
    // and nothing was drawn is not walked at all.
    void visit(RenderContext& ctx, const Affine& parentWorld, float parentOpacity, bool parentChanged = true);
    // What draw() makes has changed (a new picture, text, colour, pressed
    // state, lines): the node is drawn afresh in the next frame. Every
    // setter of a node calls it; a node class whose drawing depends on its
    // own state calls it whenever that state changes.
    void markDirty() {
        selfDirty_ = true;
        // (Past a node already marked up to the root, as after the first of
        // a frame's setters, there is nothing more to mark.)
        if (!pathDirty_) markTreeDirty();
    }
    virtual void draw(RenderContext& ctx, const Affine& world, float opacity) {
        (void)ctx;
        (void)world;
        (void)opacity;
    }
    // Whether this node, drawn under a parent at `parentWorld` and
    // `parentOpacity`, paints every pixel of `area` opaquely (so nothing
    // drawn before it can be seen).
    virtual bool coversArea(const Affine& parentWorld, float parentOpacity, Rect area) const {
        (void)parentWorld, (void)parentOpacity, (void)area;
        return false;
    }
    // The shared pictures this node draws (not those of its children): what
    // a scene holds on to when the pictures of the scene before are let go.
    virtual void usedTextures(std::vector<const Texture*>& out) const { (void)out; }
    // Class name and the image or text a node shows, for dumps and searches.
    virtual const char* className() const { return "Node"; }
    virtual std::string describe() const { return {}; }

    // Stops actions, callbacks and listeners of this node and its subtree.
    void cleanup();
    // Stops callbacks and listeners of this node and its subtree but lets
    // actions and per-frame updates run on: a scene fading out still moves
    // (a button finishes its bounce) but does nothing any more.
    void quiesce();
    bool isCleanedUp() const { return cleanedUp_; }
    uint64_t orderOfArrival() const { return arrival_; }

protected:
    // Whether the walk may keep the quads draw() made and copy them while
    // nothing changes (false for a node whose quads change every frame
    // anyway, such as a particle system, which calls markDirty as they move).
    virtual bool keepsQuads() const { return true; }

private:
    friend class Director;
    // What the frame's walk reads of every node comes first, in as few cache
    // lines as it takes; the rest follows.
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    Vec2 position_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    Vec2 anchor_{0.5f, 0.5f};
    Size contentSize_;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool selfDirty_ = true;       // this node changed since the last walk
    bool treeDirty_ = true;       // this node or something under it changed
    bool pathDirty_ = false;      // marked up to the root since the walk last came here
    bool quadsKept_ = false;      // quads_ are what draw() makes now
    bool movedLastWalk_ = false;  // the last walk drew it afresh because it had changed
    bool drewNothing_ = false;    // the last walk found nothing to draw here or below
    bool walkedKnown_ = false;    // walked_ is what the last full walk found
    bool leftOut_ = false;        // not in the parent's walked_
    int z_ = 0;
    // What the frame's walk kept: the world transform and opacity, and the
    // quads draw() made with them.
    float worldOpacity_ = 0.f;
    Affine world_;
    std::vector<DrawCmd> quads_;
    // The children the last full walk of this node could not pass over (the
    // others were still and drew nothing: old questions shrunk to nothing or
    // parked off screen), with their places in the drawing order. While this
    // node does not change, only these are walked, until a child changes or
    // one of those left out changes, which then joins them again.
    struct Walked {
        size_t index;
        Node* node;
    };
    std::vector<Walked> walked_;
    size_t walkIndex_ = 0;  // where it was in the parent's drawing order then
    void walkAgain(Node* child);
    // Something in the subtree (children added, removed or reordered, or a
    // descendant changed): the walk goes in.
    void markTreeDirty();
    void drawSelf(RenderContext& ctx, const Affine& world, float op, bool changed, bool keep);
    mutable std::vector<Node*> drawOrder_;
    mutable bool orderStale_ = false;
    // The drawing order: by z, then by order of arrival.
    static bool drawnBefore(const Node* a, const Node* b);
    // No child after `child` in the drawing order has its z.
    bool inFrontOfItsEquals(const Node* child) const;
    // The index in the drawing order of the first child that can be seen:
    // the last one that covers the screen, or 0.
    // `still`: this node and its parents did not change since the last walk.
    size_t firstSeenChild(const std::vector<Node*>& kids, const Affine& world, float op, Rect area, bool still) const;
    mutable size_t coverIndex_ = 0;
    mutable bool coverKnown_ = false;
    int tag_ = kNoTag;
    std::string name_;
    uint64_t arrival_ = 0;
    bool cleanedUp_ = false;
    bool inPool_ = false;
};

// Helper used by every create(): hands a new node to the orphan pool.
void adoptIntoPool(Node* n);
template <class T, class... Args>
T* makeNode(Args&&... args) {
    T* n = new T(std::forward<Args>(args)...);
    adoptIntoPool(n);
    return n;
}

}  // namespace eng
