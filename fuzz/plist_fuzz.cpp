// Any bytes given to the property-list reader give a value or a clear
// error: never a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/plist.h"

namespace {
// Walks everything read, as the game's lookups would.
size_t walk(const eng::plist::Value& v) {
    size_t n = 1;
    if (v.isDict())
        for (const auto& [k, c] : v.dict()) n += walk(c) + k.size();
    else if (v.isArray())
        for (const auto& c : v.array()) n += walk(c);
    n += v.where().size();
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        walk(eng::plist::parseText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.plist"));
    } catch (const eng::plist::Error&) {}
    return 0;
}
