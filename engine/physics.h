// A physics world on Box2D for scenes with falling, rolling things. Bodies
// are given in design pixels; the world runs in metres at a fixed number of
// pixels per metre, so that Box2D stays in the sizes it handles well. A body
// bound to a node moves the node after every step.
#pragma once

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
};

class PhysicsBody {
public:
    b2Body* b2() const { return body_; }
    Node* node() const { return node_; }
    Vec2 position() const;  // design pixels
    Vec2 velocity() const;  // pixels per second
    void setVelocity(Vec2 v);
    bool isAwake() const;
    bool isStatic() const { return static_; }
    float radius() const { return radius_; }

private:
    friend class PhysicsWorld;
    b2Body* body_ = nullptr;
    Node* node_ = nullptr;
    bool static_ = false;
    bool dead_ = false;
    float radius_ = 0.f;
};

class PhysicsWorld {
public:
    // 32 pixels to the metre: a bubble of 45 px radius is a 1.4 m ball.
    explicit PhysicsWorld(float pixelsPerMeter = 32.f);
    ~PhysicsWorld();
    float pixelsPerMeter() const { return ppm_; }
    // Gravity in design pixels per second squared.
    void setGravity(Vec2 g);
    Vec2 gravity() const { return gravity_; }

    // A static box, centre and size in design pixels.
    PhysicsBody* addStaticBox(Vec2 center, Size size, const BodyMaterial& m = {});
    // A dynamic circle bound to `node`: the node follows the body.
    PhysicsBody* addCircle(Node* node, float radius, const BodyMaterial& m = {});
    // Safe at any time, also from inside a touch or a step.
    void removeBody(PhysicsBody* b);
    // Drops the body bound to this node, if any.
    void removeBodyOf(const Node* n);
    PhysicsBody* bodyOf(const Node* n) const;
    const std::vector<std::unique_ptr<PhysicsBody>>& bodies() const { return bodies_; }

    // One step of dt seconds (sub-stepped at 1/60 s or less).
    void step(float dt);
    b2World& world() { return *world_; }

private:
    void sweep();
    float ppm_;
    Vec2 gravity_;
    std::unique_ptr<b2World> world_;
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
};

}  // namespace eng
