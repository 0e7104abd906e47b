/*
 * Counts each static host call and logs it at info level as "method (class signature)".
 */
#include "platform/sdl/sdl_host.h"

#include "engine/log.h"

namespace sdlrt {

void LogHost::callStaticVoid(const std::string& className, const std::string& method, const std::string& signature) {
    ++calls_;
    eng::logInfo("host", method + " (" + className + " " + signature + ")");
}

}  // namespace sdlrt
