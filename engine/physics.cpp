#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/node.h"

namespace eng {

Vec2 PhysicsBody::position() const {
    b2Vec2 p = body_->GetPosition();
    auto* w = reinterpret_cast<PhysicsWorld*>(body_->GetUserData().pointer);
    return {p.x * w->pixelsPerMeter(), p.y * w->pixelsPerMeter()};
}

Vec2 PhysicsBody::velocity() const {
    b2Vec2 v = body_->GetLinearVelocity();
    auto* w = reinterpret_cast<PhysicsWorld*>(body_->GetUserData().pointer);
    return {v.x * w->pixelsPerMeter(), v.y * w->pixelsPerMeter()};
}

void PhysicsBody::setVelocity(Vec2 v) {
    auto* w = reinterpret_cast<PhysicsWorld*>(body_->GetUserData().pointer);
    body_->SetLinearVelocity({v.x / w->pixelsPerMeter(), v.y / w->pixelsPerMeter()});
}

bool PhysicsBody::isAwake() const { return body_->IsAwake(); }

PhysicsWorld::PhysicsWorld(float ppm) : ppm_(ppm), world_(std::make_unique<b2World>(b2Vec2(0, 0))) {}

PhysicsWorld::~PhysicsWorld() {
    bodies_.clear();
    world_.reset();
}

void PhysicsWorld::setGravity(Vec2 g) {
    gravity_ = g;
    world_->SetGravity({g.x / ppm_, g.y / ppm_});
}

PhysicsBody* PhysicsWorld::addStaticBox(Vec2 c, Size s, const BodyMaterial& m) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(c.x / ppm_, c.y / ppm_);
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    b2Body* b = world_->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(s.width * 0.5f / ppm_, s.height * 0.5f / ppm_);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = m.density;
    fd.restitution = m.restitution;
    fd.friction = m.friction;
    b->CreateFixture(&fd);
    auto pb = std::make_unique<PhysicsBody>();
    pb->body_ = b;
    pb->static_ = true;
    bodies_.push_back(std::move(pb));
    return bodies_.back().get();
}

PhysicsBody* PhysicsWorld::addCircle(Node* node, float radius, const BodyMaterial& m) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    Vec2 p = node ? node->getPosition() : Vec2{};
    def.position.Set(p.x / ppm_, p.y / ppm_);
    def.bullet = true;  // never tunnel into a neighbour
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    b2Body* b = world_->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = radius / ppm_;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = m.density;
    fd.restitution = m.restitution;
    fd.friction = m.friction;
    b->CreateFixture(&fd);
    auto pb = std::make_unique<PhysicsBody>();
    pb->body_ = b;
    pb->node_ = node;
    pb->radius_ = radius;
    bodies_.push_back(std::move(pb));
    return bodies_.back().get();
}

void PhysicsWorld::removeBody(PhysicsBody* b) {
    if (!b || b->dead_) return;
    b->dead_ = true;
    b->node_ = nullptr;
    if (!world_->IsLocked()) sweep();
}

void PhysicsWorld::removeBodyOf(const Node* n) { removeBody(bodyOf(n)); }

PhysicsBody* PhysicsWorld::bodyOf(const Node* n) const {
    for (auto& b : bodies_)
        if (!b->dead_ && b->node_ == n) return b.get();
    return nullptr;
}

void PhysicsWorld::sweep() {
    for (auto& b : bodies_)
        if (b->dead_ && b->body_) {
            world_->DestroyBody(b->body_);
            b->body_ = nullptr;
        }
    bodies_.erase(std::remove_if(bodies_.begin(), bodies_.end(), [](auto& b) { return b->dead_; }), bodies_.end());
}

void PhysicsWorld::step(float dt) {
    // A node removed from the scene takes its body with it.
    for (auto& b : bodies_)
        if (b->node_ && b->node_->isCleanedUp()) b->dead_ = true, b->node_ = nullptr;
    sweep();
    const float maxStep = 1.f / 60.f;
    while (dt > 1e-6f) {
        float h = std::min(dt, maxStep);
        world_->Step(h, 8, 3);
        dt -= h;
    }
    for (auto& b : bodies_) {
        if (!b->node_ || b->static_) continue;
        b2Vec2 p = b->body_->GetPosition();
        b->node_->setPosition(p.x * ppm_, p.y * ppm_);
        b->node_->setRotation(-b->body_->GetAngle() * 180.f / kPi);
    }
}

}  // namespace eng
