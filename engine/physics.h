// A physics world on Box2D for scenes with falling, rolling things.
//
// Units: the game gives sizes, positions, speeds and gravity in design
// pixels; the world runs in metres at a fixed number of pixels per metre, so
// that Box2D sees objects of about a metre (raw pixels make every body a
// giant that hits Box2D's per-step speed cap and never settles).
//
// Materials: when two bodies touch, their restitutions multiply and so do
// their frictions. A wall of restitution 1 therefore gives back exactly the
// bounce of the ball that hits it, and a frictionless wall lets everything
// slide along it.
//
// Nodes: a dynamic body is bound to a node in the same space as the world
// (children of one layer placed at the scene's origin). After every step the
// node takes the body's position and rotation; a node moved or turned by the
// game in between (an action, a setPosition) carries its body along.
//
// Lifetime: removing a body, or the node it is bound to, is safe at any time,
// also from a touch handler or from the after-step callback: the body leaves
// the world at once, or right after the step when the world is busy. A node
// removed from the scene takes its body with it at the next step (nodes are
// freed only at the end of the frame, after the step has seen them go).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"

class b2World;
class b2Body;

namespace eng {

class Node;

struct BodyMaterial {
    float density = 1.f;
    float restitution = 0.f;
    float friction = 0.5f;
    // Drag, per second, on moving and on turning (air on a light ball). A
    // little turning drag lets balls that spin against each other on a
    // frictionless floor come to rest.
    float linearDamping = 0.f;
    float angularDamping = 0.f;
    // Two bodies collide when each one's category meets the other's mask.
    uint16_t category = 0x0001;
    uint16_t collideWith = 0xFFFF;
};

class PhysicsBody {
public:
    b2Body* b2() const { return body_; }
    Node* node() const { return node_; }
    Vec2 position() const;  // design pixels
    Vec2 velocity() const;  // pixels per second
    void setVelocity(Vec2 v);
    // Degrees, clockwise on screen, like Node::getRotation.
    float rotation() const;
    float angularVelocity() const;  // degrees per second, clockwise
    bool isAwake() const;
    bool isStatic() const { return static_; }
    float radius() const { return radius_; }

private:
    friend class PhysicsWorld;
    b2Body* body_ = nullptr;
    Node* node_ = nullptr;
    float ppm_ = 1.f;
    bool static_ = false;
    bool dead_ = false;
    float radius_ = 0.f;
    // What the node was last given, to notice the game moving it.
    Vec2 syncedPos_;
    float syncedRot_ = 0.f;
};

class PhysicsWorld {
public:
    // 32 pixels to the metre: a ball of 60 px radius is a ball of 1.9 m.
    explicit PhysicsWorld(float pixelsPerMeter = 32.f);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    float pixelsPerMeter() const { return ppm_; }
    // Gravity in design pixels per second squared.
    void setGravity(Vec2 g);
    Vec2 gravity() const { return gravity_; }

    // A static box, centre and size in design pixels.
    PhysicsBody* addStaticBox(Vec2 center, Size size, const BodyMaterial& m = {});
    // A dynamic circle bound to `node`, starting where the node stands.
    PhysicsBody* addCircle(Node* node, float radius, const BodyMaterial& m = {});
    void removeBody(PhysicsBody* b);
    // Drops the body bound to this node, if any.
    void removeBodyOf(const Node* n);
    PhysicsBody* bodyOf(const Node* n) const;
    // Every body still in the world (removed ones are gone or about to go).
    std::vector<PhysicsBody*> bodies() const;
    size_t dynamicCount() const;
    // True when every dynamic body has come to rest (Box2D put it to sleep).
    bool atRest() const;

    // Advances the world by dt seconds in steps of at most 1/60 s, then moves
    // the bound nodes and calls the after-step callback. A long stall is
    // clipped to a quarter of a second rather than caught up.
    void step(float dt);
    void setAfterStep(std::function<void()> fn) { afterStep_ = std::move(fn); }
    bool isStepping() const { return stepping_; }

    b2World& world() { return *world_; }

private:
    class Materials;
    void sweep();
    void pullFromNodes();
    void pushToNodes();
    float ppm_;
    Vec2 gravity_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Materials> materials_;
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    std::function<void()> afterStep_;
    bool stepping_ = false;
};

}  // namespace eng
