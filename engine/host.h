// Calls into the host application (on Android, static Java methods of the
// host activity). The game names the class, method and signature; a platform
// that has no such host just records or logs the call.
#pragma once

#include <string>

namespace eng {

class Host {
public:
    virtual ~Host() = default;
    // Calls a static method that takes no arguments and returns nothing.
    virtual void callStaticVoid(const std::string& className, const std::string& method,
                                const std::string& signature) = 0;
};

}  // namespace eng
