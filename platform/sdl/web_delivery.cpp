/*
 * Connects the engine's asset parts to the packs the browser page fetches. PageDelivery turns each
 * delivery call into a call on the page's Module.pebblewickPacks object by way of small JavaScript
 * functions, and installWebDelivery hands one such object to the engine. Names cross as UTF-8 C
 * strings and answers come back as plain numbers. The page's object is looked up afresh on each
 * call, so a question asked before it exists gets a default answer and an order given then is
 * dropped, not kept. Built without Emscripten, installWebDelivery does nothing.
 */
#include "platform/sdl/web_delivery.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"

namespace {

// The page's pebblewickPacks (web/page.js); before the page has set it up,
// every part is on its way.
// NOLINTBEGIN: the page's functions, called by name
EM_JS(int, pw_pack_state, (const char* part), {
    const p = Module.pebblewickPacks;
    return p ? p.state(UTF8ToString(part)) : 1;
});
EM_JS(void, pw_pack_ask, (const char* part), {
    if (Module.pebblewickPacks) Module.pebblewickPacks.ask(UTF8ToString(part));
});
EM_JS(double, pw_pack_progress, (const char* part), {
    const p = Module.pebblewickPacks;
    return p ? p.progress(UTF8ToString(part)) : 0;
});
EM_JS(void, pw_pack_prefer, (const char* parts), {
    if (Module.pebblewickPacks) Module.pebblewickPacks.prefer(UTF8ToString(parts).split("\n"));
});
EM_JS(int, pw_pack_coming, (const char* file), {
    const p = Module.pebblewickPacks;
    return p && p.coming(UTF8ToString(file)) ? 1 : 0;
});
EM_JS(void, pw_pack_unavailable, (const char* part), {
    if (Module.pebblewickPacks) Module.pebblewickPacks.tellUnavailable(UTF8ToString(part));
});
EM_JS(void, pw_pack_hold, (int held), {
    if (Module.pebblewickPacks) Module.pebblewickPacks.hold(held != 0);
});
// NOLINTEND

class PageDelivery : public eng::assets::Delivery {
public:
    eng::assets::PartState state(const std::string& part) override {
        // Any number other than 0 and 2 counts as Coming, including the 1 given while the page's
        // object is not there.
        switch (pw_pack_state(part.c_str())) {
            case 0: return eng::assets::PartState::Here;
            case 2: return eng::assets::PartState::Unavailable;
            default: return eng::assets::PartState::Coming;
        }
    }
    void ask(const std::string& part) override { pw_pack_ask(part.c_str()); }
    float progress(const std::string& part) override { return float(pw_pack_progress(part.c_str())); }
    void prefer(const std::vector<std::string>& parts) override {
        std::string all;
        // The names cross as one string, "a" and "b" as "a\nb", and are split again on the page,
        // so a name must not contain a newline.
        for (const std::string& p : parts) all += (all.empty() ? "" : "\n") + p;
        pw_pack_prefer(all.c_str());
    }
    bool coming(const std::string& name) override { return pw_pack_coming(name.c_str()) != 0; }
    void sayUnavailable(const std::string& part) override { pw_pack_unavailable(part.c_str()); }
    void holdBackground(bool held) override { pw_pack_hold(held ? 1 : 0); }
};

}  // namespace

namespace sdlrt {
void installWebDelivery() { eng::assets::setDelivery(std::make_unique<PageDelivery>()); }
}  // namespace sdlrt

#else
namespace sdlrt {
void installWebDelivery() {}
}  // namespace sdlrt
#endif
