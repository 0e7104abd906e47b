// Any particle file read and run for a few frames: the settings are read
// whatever the numbers, and the system emits and moves without a crash or a
// sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/layer.h"
#include "engine/particles.h"
#include "engine/plist.h"
#include "platform/headless/runtime.h"

namespace {
struct Stage {
    headless::Runtime rt{1};
    eng::Layer* layer = eng::makeNode<eng::Layer>();
    Stage() { rt.runScene(eng::Scene::createWithLayer(layer)); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stage stage;
    eng::ParticleConfig cfg;
    try {
        eng::plist::Value v =
            eng::plist::parseText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.plist");
        if (!v.isDict()) return 0;
        cfg = eng::ParticleSystem::readConfig(v);
    } catch (const eng::plist::Error&) {
        return 0;
    }
    cfg.textureFile.clear();  // pictures are not what is read here
    eng::ParticleSystem* p = eng::ParticleSystem::createWithConfig(cfg);
    stage.layer->addChild(p);
    stage.rt.frames(4);
    p->removeFromParent();
    stage.rt.frames(1);
    return 0;
}
