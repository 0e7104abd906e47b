// Host calls on the desktop: there is no host activity, so each call is
// written to the log under "host", naming the method, and nothing else happens.
#pragma once

#include "engine/host.h"

namespace sdlrt {

class LogHost : public eng::Host {
public:
    void callStaticVoid(const std::string& className, const std::string& method, const std::string& signature) override;
    int calls() const { return calls_; }

private:
    int calls_ = 0;
};

}  // namespace sdlrt
