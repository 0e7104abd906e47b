// Particle systems read from description files: XML property lists with the
// widely used particle keys (maxParticles, duration, emitterType, angle,
// speed, gravityx/y, particleLifespan, start/finishParticleSize, colours,
// blendFuncSource/Destination, textureFileName and their variances).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/texture.h"

namespace eng {

namespace plist {
class Value;
}

// The longest burst the game's own descriptions make: emitting for 2 s,
// each particle living up to 3.8 s. A description that is not what it
// should be is held to it, so that a burst it makes always ends.
constexpr float kLongestEmission = 2.f, kLongestLife = 3.8f;

struct ParticleConfig {
    int maxParticles = 100;
    float duration = -1.f;  // seconds; -1 emits for ever
    int emitterType = 0;    // 0 gravity, 1 radial
    float angle = 90.f, angleVar = 0.f;
    float speed = 100.f, speedVar = 0.f;
    Vec2 gravity;
    float radialAccel = 0.f, radialAccelVar = 0.f;
    float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
    float life = 1.f, lifeVar = 0.f;
    float startSize = 32.f, startSizeVar = 0.f;
    float endSize = -1.f, endSizeVar = 0.f;  // -1: keep the start size
    float startSpin = 0.f, startSpinVar = 0.f, endSpin = 0.f, endSpinVar = 0.f;
    Vec2 posVar;
    Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    float maxRadius = 0.f, maxRadiusVar = 0.f, minRadius = 0.f, minRadiusVar = 0.f;
    float rotatePerSecond = 0.f, rotatePerSecondVar = 0.f;
    BlendFunc blend = BlendFunc::additive();
    std::string textureFile;
    float emissionRate() const { return life > 0 ? maxParticles / life : float(maxParticles); }
    // Emits for kLongestEmission at the most, its particles living up to
    // kLongestLife.
    void holdToLongestBurst();
};

class ParticleSystem : public Node {
public:
    // A missing or malformed file gives an empty system that emits nothing;
    // the problem is logged with the file name. One with numbers that are
    // not numbers is said in one line and held to the longest burst. Each
    // file is read once, however many bursts it makes.
    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* createWithConfig(const ParticleConfig& cfg);
    // The settings of a parsed description file. Numbers that are not
    // finite count as missing, their keys added to `unusable`; counts and
    // kinds are held to what can be drawn (at most 5000 particles).
    static ParticleConfig readConfig(const plist::Value& description, std::vector<std::string>* unusable = nullptr);

    void stopSystem();
    void resetSystem();
    bool isActive() const { return active_; }
    int particleCount() const { return int(particles_.size()); }
    // The memory held for particles, in use or not.
    size_t particleBytes() const { return particles_.capacity() * sizeof(Particle); }
    void setAutoRemoveOnFinish(bool v) { autoRemove_ = v; }
    const ParticleConfig& config() const { return cfg_; }
    const std::string& getFileName() const { return file_; }

    void update(float dt) override;
    void draw(RenderContext& ctx, const Affine& world, float opacity) override;
    void usedTextures(std::vector<const Texture*>& out) const override {
        if (texture_) out.push_back(texture_);
    }
    const char* className() const override { return "ParticleSystem"; }
    std::string describe() const override { return file_; }

protected:
    // Its quads change every frame it has particles: none are kept.
    bool keepsQuads() const override { return false; }

private:
    template <class T, class... A>
    friend T* makeNode(A&&...);
    ParticleSystem() = default;
    struct Particle {
        Vec2 pos, dir;
        float radialAccel, tangentialAccel;
        float size, deltaSize;
        float rotation, deltaRotation;
        Color4F color, deltaColor;
        float timeToLive;
        float angle, degreesPerSecond, radius, deltaRadius;
    };
    void emit();
    float rnd();  // -1..1, from the system's own stream (not the game's random source)
    ParticleConfig cfg_;
    std::string file_;
    Texture* texture_ = nullptr;
    std::vector<Particle> particles_;
    bool active_ = true;
    bool autoRemove_ = false;
    float elapsed_ = 0.f;
    float emitCounter_ = 0.f;
    uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace eng
