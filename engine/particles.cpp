/*
 * Turns particle descriptions into moving, fading quads. create() parses each file once into a
 * cached ParticleConfig, and every system works on its own copy of it. From then on the scheduler
 * drives update(), which emits what is due, ages and moves the living particles and marks the node
 * dirty so that draw() builds one quad for each. Once emission has ended and the last particle has
 * died, update() unschedules itself, and only resetSystem() starts it again. Random variation
 * comes from a seed kept per system, stepped from one shared seed at creation.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/assets.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/render.h"

namespace eng {

namespace {
// Stepped once for each system made, so two bursts from the same file differ, while the same
// sequence of creations gives the same bursts.
uint32_t g_particleSeed = 12345;

// Reads the numbers of a description; one that is there and is not a finite
// number is taken as missing and its key noted, and one beyond all reason is
// held at +-1e7 before it becomes a float.
struct Reader {
    const plist::Value& d;
    std::vector<std::string>* unusable;
    // Text counts as a number if it begins with one: "12px" reads as 12. Text with no number in
    // front, "inf", "nan" and values of other types end up non-finite, which puts the key in
    // `unusable` and returns the default. A key that is absent returns the default without being
    // noted.
    float num(const char* key, float def) const {
        const plist::Value* v = d.find(key);
        if (!v) return def;
        double x = std::nan("");
        if (v->type() == plist::Value::Type::Real || v->type() == plist::Value::Type::Integer) {
            x = v->real();
        } else if (v->isString()) {
            const char* text = v->string().c_str();
            char* end = nullptr;
            x = std::strtod(text, &end);
            if (end == text) x = std::nan("");
        }
        if (!std::isfinite(x)) {
            if (unusable) unusable->push_back(key);
            return def;
        }
        return float(std::clamp(x, -1e7, 1e7));
    }
    // Limits first and converts after, so the cast to int stays in range. Fractions are cut
    // towards zero: 99.9 gives 99.
    int whole(const char* key, int def, int lo, int hi) const {
        return int(std::clamp(num(key, float(def)), float(lo), float(hi)));
    }
};

// Descriptions read so far, by file: each file is read and parsed once.
struct Described {
    ParticleConfig cfg;
    // Stays false when the file could not be loaded. The failure is cached too, so a bad file is
    // logged once and not at every burst.
    bool ok = false;
};
std::unordered_map<std::string, Described>& described() {
    static std::unordered_map<std::string, Described> d;
    return d;
}
unsigned g_describedFor = 0;  // the asset folder they were read from
}  // namespace

ParticleConfig ParticleSystem::readConfig(const plist::Value& description, std::vector<std::string>* unusable) {
    Reader r{description, unusable};
    ParticleConfig c;
    c.maxParticles = r.whole("maxParticles", 100, 0, 5000);
    c.duration = r.num("duration", -1);
    // Held to 0 or 1, so a description that says 7 becomes radial.
    c.emitterType = r.whole("emitterType", 0, 0, 1);
    c.angle = r.num("angle", 90);
    c.angleVar = r.num("angleVariance", 0);
    c.speed = r.num("speed", 100);
    c.speedVar = r.num("speedVariance", 0);
    c.gravity = {r.num("gravityx", 0), r.num("gravityy", 0)};
    c.radialAccel = r.num("radialAcceleration", 0);
    c.radialAccelVar = r.num("radialAccelVariance", 0);
    c.tangentialAccel = r.num("tangentialAcceleration", 0);
    c.tangentialAccelVar = r.num("tangentialAccelVariance", 0);
    c.life = r.num("particleLifespan", 1);
    c.lifeVar = r.num("particleLifespanVariance", 0);
    c.startSize = r.num("startParticleSize", 32);
    c.startSizeVar = r.num("startParticleSizeVariance", 0);
    // A negative end size is the mark for keeping the start size; emit() tests for it.
    c.endSize = r.num("finishParticleSize", -1);
    c.endSizeVar = r.num("finishParticleSizeVariance", 0);
    c.startSpin = r.num("rotationStart", 0);
    c.startSpinVar = r.num("rotationStartVariance", 0);
    c.endSpin = r.num("rotationEnd", 0);
    c.endSpinVar = r.num("rotationEndVariance", 0);
    c.posVar = {r.num("sourcePositionVariancex", 0), r.num("sourcePositionVariancey", 0)};
    c.startColor = {r.num("startColorRed", 1), r.num("startColorGreen", 1), r.num("startColorBlue", 1),
                    r.num("startColorAlpha", 1)};
    c.startColorVar = {r.num("startColorVarianceRed", 0), r.num("startColorVarianceGreen", 0),
                       r.num("startColorVarianceBlue", 0), r.num("startColorVarianceAlpha", 0)};
    // Alpha ends at 0 unless the file says otherwise, so particles fade out by default.
    c.endColor = {r.num("finishColorRed", 1), r.num("finishColorGreen", 1), r.num("finishColorBlue", 1),
                  r.num("finishColorAlpha", 0)};
    c.endColorVar = {r.num("finishColorVarianceRed", 0), r.num("finishColorVarianceGreen", 0),
                     r.num("finishColorVarianceBlue", 0), r.num("finishColorVarianceAlpha", 0)};
    c.maxRadius = r.num("maxRadius", 0);
    c.maxRadiusVar = r.num("maxRadiusVariance", 0);
    c.minRadius = r.num("minRadius", 0);
    c.minRadiusVar = r.num("minRadiusVariance", 0);
    c.rotatePerSecond = r.num("rotatePerSecond", 0);
    c.rotatePerSecondVar = r.num("rotatePerSecondVariance", 0);
    c.blend = {r.whole("blendFuncSource", kSrcAlpha, 0, 0xFFFF), r.whole("blendFuncDestination", kOne, 0, 0xFFFF)};
    if (const plist::Value* t = description.find("textureFileName"); t && t->isString()) c.textureFile = t->string();
    return c;
}

// Limits the variance to what the life leaves over, since emit() may add all of it. A life of 3
// with a variance of 2 keeps 3 and gets 0.8, so no particle outlives 3.8 s. An endless duration
// (negative) becomes 2 s, and the whole burst is over after about 5.8 s.
void ParticleConfig::holdToLongestBurst() {
    if (duration < 0 || duration > kLongestEmission) duration = kLongestEmission;
    life = std::clamp(life, 0.f, kLongestLife);
    lifeVar = std::clamp(lifeVar, 0.f, kLongestLife - life);
}

namespace {
float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& file) {
    // The cache is keyed by file name alone, so it is emptied when the asset generation changes;
    // otherwise a name would go on giving the settings read before.
    if (g_describedFor != assets::generation()) {
        described().clear();
        g_describedFor = assets::generation();
    }
    auto it = described().find(file);
    if (it == described().end()) {
        Described d;
        try {
            std::vector<std::string> unusable;
            d.cfg = readConfig(plist::load(file), &unusable);
            d.ok = true;
            if (!unusable.empty()) {
                // Whatever it was meant to be, it ends as the longest of the
                // game's own bursts ends.
                std::string keys;
                // Names at most three keys: five bad ones read as "a, b, c and 2 more".
                for (size_t k = 0; k < unusable.size() && k < 3; ++k) keys += (k ? ", " : "") + unusable[k];
                if (unusable.size() > 3) keys += " and " + std::to_string(unusable.size() - 3) + " more";
                d.cfg.holdToLongestBurst();
                logError("particles", file + ": " + keys + (unusable.size() > 1 ? " are" : " is") +
                                          " not a number; its burst is held to the game's longest (" +
                                          std::to_string(int(kLongestEmission)) + " s of emitting)");
            }
        } catch (const plist::Error& e) {
            logError("particles", e.what());
            // The config still holds its defaults here, which would emit for ever. A maximum of 0
            // prevents that, and also keeps resetSystem() from making the system active later.
            d.cfg.maxParticles = 0;
        }
        it = described().emplace(file, std::move(d)).first;
    }
    ParticleSystem* p = createWithConfig(it->second.cfg);
    p->file_ = file;
    // Starting inactive and empty, the system counts as finished at its first update, which
    // unschedules it and honours auto-removal.
    if (!it->second.ok) p->active_ = false;
    return p;
}

// Expects cfg.maxParticles not to be negative, because it becomes an unsigned size for reserve();
// readConfig() guarantees 0 to 5000.
ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& cfg) {
    ParticleSystem* p = makeNode<ParticleSystem>();
    p->cfg_ = cfg;
    p->seed_ = (g_particleSeed = g_particleSeed * 1664525u + 1013904223u);
    if (!cfg.textureFile.empty()) p->texture_ = Director::get().textures().image(cfg.textureFile);
    p->particles_.reserve(size_t(cfg.maxParticles));
    p->scheduleUpdate();
    return p;
}

// Ends emission only: particles already in flight live out their time, and update() keeps running
// until the last is gone.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = cfg_.duration;
    emitCounter_ = 0;
}

// Drops living particles at once and starts over. The update has to be scheduled again because a
// finished system has unscheduled itself; a node that has been cleaned up is left without one.
void ParticleSystem::resetSystem() {
    active_ = cfg_.maxParticles > 0;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
    markDirty();
    if (!isUpdateScheduled() && !isCleanedUp()) scheduleUpdate();
}

// Unsigned wrap-around is part of the generator. The upper 24 bits, which a float holds exactly,
// are divided by 2^23 and shifted down: 0 gives -1, 8388608 gives 0, and the largest stays just
// below 1.
float ParticleSystem::rnd() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return float(seed_ >> 8) / float(1u << 23) - 1.f;
}

// The order of the rnd() calls decides which number each property gets, so adding or moving one
// changes every later value of the stream.
void ParticleSystem::emit() {
    Particle p{};
    p.timeToLive = std::max(0.f, cfg_.life + cfg_.lifeVar * rnd());
    // Besides skipping a particle that would die at once, this keeps the divisions by t below from
    // dividing by zero.
    if (p.timeToLive <= 0) return;
    p.pos = {cfg_.posVar.x * rnd(), cfg_.posVar.y * rnd()};
    auto col = [&](Color4F base, Color4F var) {
        return Color4F{clamp01(base.r + var.r * rnd()), clamp01(base.g + var.g * rnd()),
                       clamp01(base.b + var.b * rnd()), clamp01(base.a + var.a * rnd())};
    };
    Color4F start = col(cfg_.startColor, cfg_.startColorVar);
    Color4F end = col(cfg_.endColor, cfg_.endColorVar);
    p.color = start;
    float t = p.timeToLive;
    // Rates per second that lead from start to end in a straight line over the particle's life:
    // alpha from 1 to 0 in 2 s is -0.5.
    p.deltaColor = {(end.r - start.r) / t, (end.g - start.g) / t, (end.b - start.b) / t, (end.a - start.a) / t};
    float startSize = std::max(0.f, cfg_.startSize + cfg_.startSizeVar * rnd());
    p.size = startSize;
    if (cfg_.endSize >= 0) {
        float endSize = std::max(0.f, cfg_.endSize + cfg_.endSizeVar * rnd());
        p.deltaSize = (endSize - startSize) / t;
    }
    float s0 = cfg_.startSpin + cfg_.startSpinVar * rnd();
    float s1 = cfg_.endSpin + cfg_.endSpinVar * rnd();
    p.rotation = s0;
    p.deltaRotation = (s1 - s0) / t;
    float a = degToRad(cfg_.angle + cfg_.angleVar * rnd());
    if (cfg_.emitterType == 0) {
        float sp = cfg_.speed + cfg_.speedVar * rnd();
        p.dir = {std::cos(a) * sp, std::sin(a) * sp};
        p.radialAccel = cfg_.radialAccel + cfg_.radialAccelVar * rnd();
        p.tangentialAccel = cfg_.tangentialAccel + cfg_.tangentialAccelVar * rnd();
    } else {
        float r0 = cfg_.maxRadius + cfg_.maxRadiusVar * rnd();
        float r1 = cfg_.minRadius + cfg_.minRadiusVar * rnd();
        p.radius = r0;
        // The distance from the emitter runs from r0 to r1 over the life. The position drawn above
        // from posVar has no effect in this mode, as update() overwrites it before the particle is
        // first drawn.
        p.deltaRadius = (r1 - r0) / t;
        p.angle = a;
        // Holds radians per second, to be added straight to p.angle.
        p.degreesPerSecond = degToRad(cfg_.rotatePerSecond + cfg_.rotatePerSecondVar * rnd());
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Taken before anything dies, so the frame that loses the last particle still marks the node
    // dirty and its old quads disappear.
    bool hadParticles = !particles_.empty();
    if (active_) {
        float rate = cfg_.emissionRate();
        if (rate > 0) {
            float interval = 1.f / rate;
            emitCounter_ += dt;
            // With 100 particles of 1 s the interval is 0.01 s: a frame of 1/60 s emits one and
            // carries about 0.0067 s over, so the next emits two. The counter goes down even when
            // emit() adds nothing, which lets the loop end.
            while (int(particles_.size()) < cfg_.maxParticles && emitCounter_ > interval) {
                emit();
                emitCounter_ -= interval;
            }
            // While the system is full the counter keeps growing; cutting it to one interval
            // prevents a sudden flood when places come free.
            if (emitCounter_ > interval) emitCounter_ = interval;
        }
        elapsed_ += dt;
        if (cfg_.duration >= 0 && elapsed_ >= cfg_.duration) stopSystem();
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap and `i` stays put, so the one moved in is still
            // updated this frame. Removal is cheap but does not keep the drawing order.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (cfg_.emitterType == 0) {
            // A particle exactly on the emitter has no outward direction; the zero vector avoids a
            // division by zero. The tangential direction is the radial one turned a quarter: (1,
            // 0) gives (0, 1).
            Vec2 radial = p.pos.length() > 0 ? p.pos / p.pos.length() : Vec2{};
            Vec2 tangential{-radial.y, radial.x};
            Vec2 acc = cfg_.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
            p.dir += acc * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
                   p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // The particles moved, came or went: they are drawn afresh.
    if (hadParticles || !particles_.empty()) markDirty();
    if (!active_ && particles_.empty()) {
        // Finished: nothing to move until it is started again, and its
        // particles' room goes (150 of them are 14 KB; the number keyboard
        // leaves a finished burst in the scene on every press).
        unscheduleUpdate();
        // Swapping with an empty vector gives the memory back, which clear() would not do.
        std::vector<Particle>().swap(particles_);
        if (autoRemove_) removeFromParent();
    }
}

void ParticleSystem::draw(RenderContext& ctx, const Affine& world, float opacity) {
    if (particles_.empty() || opacity <= 0) return;
    for (const Particle& p : particles_) {
        float h = p.size * 0.5f;
        // Negated because the rotation is clockwise while sine and cosine turn the other way. At
        // rotation 0 and size 32 the corners are (-16, -16), (16, -16), (16, 16) and (-16, 16)
        // around p.pos.
        float rad = -degToRad(p.rotation);
        float c = std::cos(rad) * h, s = std::sin(rad) * h;
        Vec2 corners[4] = {{-c + s, -s - c}, {c + s, s - c}, {c - s, s + c}, {-c - s, -s + c}};
        std::array<Vec2, 4> w;
        // Particle positions are in the node's space, so moving the node carries along those
        // already emitted.
        for (int k = 0; k < 4; ++k) w[size_t(k)] = world.apply(p.pos + corners[k]);
        auto b = [](float v) { return uint8_t(clamp01(v) * 255.f + 0.5f); };
        // Opacity runs from 0 to 255 here: a particle alpha of 0.5 becomes 128, and under an
        // opacity of 128 it is drawn with 64. Clamping in `b` matters because stepped colours can
        // overshoot 0 to 1 slightly.
        Color4B col{b(p.color.r), b(p.color.g), b(p.color.b), uint8_t(b(p.color.a) * opacity / 255.f + 0.5f)};
        ctx.addCorners(texture_, w, {0, 0, 1, 1}, col, cfg_.blend);
    }
}

}  // namespace eng
