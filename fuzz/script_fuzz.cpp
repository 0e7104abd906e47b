// Any text given to the play-script reader gives steps within their limits
// or the first bad line: never a crash or a sanitizer report.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "platform/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto r = headless::parseScript(std::string(reinterpret_cast<const char*>(data), size));
    if (auto* steps = std::get_if<std::vector<headless::ScriptStep>>(&r))
        for (const headless::ScriptStep& s : *steps)
            if (!(s.seconds >= 0 && s.seconds <= headless::kLongestWait) || s.finger < 1 ||
                s.finger > headless::kFingers || s.steps < 0 || s.steps > headless::kMostSteps ||
                !std::isfinite(s.a.x) || !std::isfinite(s.b.y))
                std::abort();
    return 0;
}
