// The application object the engine drives: it sets up the view and the
// music at launch and quiets the game while it is in the background.
#pragma once

#include "engine/director.h"

class AppDelegate : public eng::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
