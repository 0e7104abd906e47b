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
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise on screen.
    void setRotation(float deg) { rotation_ = deg; }
    float getRotation() const { return rotation_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    // Layers and scenes place their bottom-left corner at their position.
    void setIgnoreAnchorPointForPosition(bool v) { ignoreAnchor_ = v; }
    virtual void setContentSize(Size s) { contentSize_ = s; }
    Size getContentSize() const { return contentSize_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // True when this node and all its ancestors are visible.
    bool isShown() const;
    void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    // Opacity cascades: a child is drawn with its own opacity times its parents'.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(Color3B c) { color_ = c; }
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
    void visit(RenderContext& ctx, const Affine& parentWorld, float parentOpacity);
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

private:
    friend class Director;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    mutable std::vector<Node*> drawOrder_;
    mutable bool orderStale_ = false;
    // The index in the drawing order of the first child that can be seen:
    // the last one that covers the screen, or 0.
    size_t firstSeenChild(const std::vector<Node*>& kids, const Affine& world, float op, Rect area) const;
    mutable size_t coverIndex_ = 0;
    mutable bool coverKnown_ = false;
    Vec2 position_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    Vec2 anchor_{0.5f, 0.5f};
    bool ignoreAnchor_ = false;
    Size contentSize_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = kNoTag;
    std::string name_;
    int z_ = 0;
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
