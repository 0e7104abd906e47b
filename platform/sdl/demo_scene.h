// A scene of engine parts only (pictures, text, lines, particles, a canvas),
// shown when the program is built without the game.
#pragma once

namespace eng {
class Scene;
}

namespace sdlrt {

eng::Scene* createDemoScene();

}  // namespace sdlrt
