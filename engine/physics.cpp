/*
 * Runs a Box2D world in metres and radians behind an interface in pixels and clockwise degrees,
 * and keeps scene nodes and bodies in agreement. step first takes over nodes the game has moved,
 * then advances Box2D in short slices, writes the results back to the nodes and calls the
 * after-step callback. Removal only marks a body as dead; sweep destroys the Box2D body and frees
 * its wrapper, at once when the world is idle and otherwise at the end of step.
 */
#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace eng {

namespace {
constexpr float kMaxStep = 1.f / 60.f;
constexpr float kMaxFrame = 0.25f;
// More than Box2D's usual 8 and 3: a row of balls touching wall to wall
// passes a push along many contacts, and settles sooner when each step
// resolves it fully.
constexpr int kVelocityIterations = 20;
constexpr int kPositionIterations = 8;
// The sign flips because Box2D counts angles counterclockwise: a quarter turn of pi/2 becomes -90
// degrees.
float toDegrees(float rad) { return -rad * 180.f / kPi; }
float toRadians(float deg) { return -deg * kPi / 180.f; }
}  // namespace

// Two touching bodies take the product of their materials.
class PhysicsWorld::Materials : public b2ContactListener {
public:
    // Box2D calls this before solving a touching contact. Restitutions of 0.5 and 0.8 give 0.4
    // here, where Box2D's own mixing would take the larger, 0.8.
    void PreSolve(b2Contact* c, const b2Manifold*) override {
        const b2Fixture* a = c->GetFixtureA();
        const b2Fixture* b = c->GetFixtureB();
        c->SetRestitution(a->GetRestitution() * b->GetRestitution());
        c->SetFriction(a->GetFriction() * b->GetFriction());
    }
};

Vec2 PhysicsBody::position() const {
    b2Vec2 p = body_->GetPosition();
    return {p.x * ppm_, p.y * ppm_};
}

Vec2 PhysicsBody::velocity() const {
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x * ppm_, v.y * ppm_};
}

void PhysicsBody::setVelocity(Vec2 v) { body_->SetLinearVelocity({v.x / ppm_, v.y / ppm_}); }

float PhysicsBody::rotation() const { return toDegrees(body_->GetAngle()); }

float PhysicsBody::angularVelocity() const { return toDegrees(body_->GetAngularVelocity()); }

bool PhysicsBody::isAwake() const { return body_->IsAwake(); }

PhysicsWorld::PhysicsWorld(float ppm)
    : ppm_(ppm), world_(std::make_unique<b2World>(b2Vec2(0, 0))), materials_(std::make_unique<Materials>()) {
    world_->SetContactListener(materials_.get());
}

PhysicsWorld::~PhysicsWorld() {
    bodies_.clear();
    // The world holds a bare pointer to the listener in materials_, which is declared after world_
    // and would otherwise be destroyed first.
    world_.reset();
}

void PhysicsWorld::setGravity(Vec2 g) {
    gravity_ = g;
    world_->SetGravity({g.x / ppm_, g.y / ppm_});
}

namespace {
b2FixtureDef fixture(const b2Shape* shape, const BodyMaterial& m) {
    b2FixtureDef fd;
    fd.shape = shape;
    fd.density = m.density;
    fd.restitution = m.restitution;
    fd.friction = m.friction;
    fd.filter.categoryBits = m.category;
    fd.filter.maskBits = m.collideWith;
    return fd;
}
}  // namespace

PhysicsBody* PhysicsWorld::addStaticBox(Vec2 c, Size s, const BodyMaterial& m) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(c.x / ppm_, c.y / ppm_);
    b2Body* b = world_->CreateBody(&def);
    b2PolygonShape box;
    // SetAsBox takes half extents: 320 by 64 pixels at 32 per metre gives 5 by 1.
    box.SetAsBox(s.width * 0.5f / ppm_, s.height * 0.5f / ppm_);
    b2FixtureDef fd = fixture(&box, m);
    b->CreateFixture(&fd);
    auto pb = std::make_unique<PhysicsBody>();
    pb->body_ = b;
    pb->ppm_ = ppm_;
    pb->static_ = true;
    bodies_.push_back(std::move(pb));
    return bodies_.back().get();
}

PhysicsBody* PhysicsWorld::addCircle(Node* node, float radius, const BodyMaterial& m) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    Vec2 p = node ? node->getPosition() : Vec2{};
    float rot = node ? node->getRotation() : 0.f;
    def.position.Set(p.x / ppm_, p.y / ppm_);
    def.angle = toRadians(rot);
    // Continuous collision against everything: never tunnels into a
    // neighbour, whatever the speed.
    def.bullet = true;
    def.linearDamping = m.linearDamping;
    def.angularDamping = m.angularDamping;
    b2Body* b = world_->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = radius / ppm_;
    b2FixtureDef fd = fixture(&circle, m);
    b->CreateFixture(&fd);
    auto pb = std::make_unique<PhysicsBody>();
    pb->body_ = b;
    pb->node_ = node;
    pb->ppm_ = ppm_;
    pb->radius_ = radius;
    // Recording the starting place keeps the next pullFromNodes from believing that the game has
    // moved the node.
    pb->syncedPos_ = p;
    pb->syncedRot_ = rot;
    bodies_.push_back(std::move(pb));
    return bodies_.back().get();
}

void PhysicsWorld::removeBody(PhysicsBody* b) {
    if (!b || b->dead_) return;
    // The caller must not use b after this: sweep frees it, either now or at the end of the
    // running step.
    b->dead_ = true;
    b->node_ = nullptr;
    if (!stepping_ && !world_->IsLocked()) sweep();
}

void PhysicsWorld::removeBodyOf(const Node* n) {
    // Null is stopped here because bodyOf would match it with a body that has no node, such as a
    // static box.
    if (n) removeBody(bodyOf(n));
}

PhysicsBody* PhysicsWorld::bodyOf(const Node* n) const {
    for (auto& b : bodies_)
        if (!b->dead_ && b->node_ == n) return b.get();
    return nullptr;
}

std::vector<PhysicsBody*> PhysicsWorld::bodies() const {
    std::vector<PhysicsBody*> v;
    for (auto& b : bodies_)
        if (!b->dead_) v.push_back(b.get());
    return v;
}

size_t PhysicsWorld::dynamicCount() const {
    size_t n = 0;
    for (auto& b : bodies_)
        if (!b->dead_ && !b->static_) ++n;
    return n;
}

bool PhysicsWorld::atRest() const {
    for (auto& b : bodies_)
        if (!b->dead_ && !b->static_ && b->body_->IsAwake()) return false;
    return true;
}

void PhysicsWorld::sweep() {
    for (auto& b : bodies_)
        if (b->dead_ && b->body_) {
            // Needs an unlocked world, as Box2D destroys no body during its own step.
            world_->DestroyBody(b->body_);
            b->body_ = nullptr;
        }
    bodies_.erase(std::remove_if(bodies_.begin(), bodies_.end(), [](auto& b) { return b->dead_; }), bodies_.end());
}

void PhysicsWorld::pullFromNodes() {
    for (auto& b : bodies_) {
        if (b->dead_ || !b->node_) continue;
        // A node removed from the scene takes its body with it.
        if (b->node_->isCleanedUp()) {
            b->dead_ = true;
            b->node_ = nullptr;
            continue;
        }
        Vec2 p = b->node_->getPosition();
        float rot = b->node_->getRotation();
        // Differences up to 0.001 do not count as a move, and pushToNodes then overwrites them.
        bool moved = std::fabs(p.x - b->syncedPos_.x) > 1e-3f || std::fabs(p.y - b->syncedPos_.y) > 1e-3f;
        bool turned = std::fabs(rot - b->syncedRot_) > 1e-3f;
        if (moved || turned) {
            // SetTransform keeps the velocity and does not wake a sleeping body, hence the
            // separate call below.
            b->body_->SetTransform({p.x / ppm_, p.y / ppm_}, toRadians(rot));
            b->body_->SetAwake(true);
        }
    }
    sweep();
}

void PhysicsWorld::pushToNodes() {
    for (auto& b : bodies_) {
        if (b->dead_ || !b->node_ || b->static_) continue;
        if (b->node_->isCleanedUp()) {
            b->dead_ = true;
            b->node_ = nullptr;
            continue;
        }
        b2Vec2 p = b->body_->GetPosition();
        b->syncedPos_ = {p.x * ppm_, p.y * ppm_};
        b->syncedRot_ = toDegrees(b->body_->GetAngle());
        b->node_->setPosition(b->syncedPos_);
        b->node_->setRotation(b->syncedRot_);
    }
}

void PhysicsWorld::step(float dt) {
    if (stepping_) return;  // a step asked for from inside a step
    stepping_ = true;
    pullFromNodes();
    dt = std::min(dt, kMaxFrame);
    // A dt of 0.04 runs as 1/60, 1/60 and about 0.0067. The 1e-6 limit drops what float
    // subtraction leaves over. With dt at 0 or below Box2D is not stepped, but the nodes and the
    // callback are still served.
    while (dt > 1e-6f) {
        float h = std::min(dt, kMaxStep);
        world_->Step(h, kVelocityIterations, kPositionIterations);
        dt -= h;
    }
    pushToNodes();
    // stepping_ is still set here, so a body removed by the callback stays allocated until the
    // sweep below, and a nested step returns at once.
    if (afterStep_) afterStep_();
    stepping_ = false;
    sweep();
}

}  // namespace eng
