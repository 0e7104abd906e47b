// The numbered-boxes player, shared by the activities with twelve and with
// seven pictures (and by their play tests, to read the board).
#pragma once

#include <optional>
#include <random>
#include <vector>

#include "autoplay/Autoplay.h"

namespace autoplay::boxes {

// Pictures in the tray that can still be picked up, and the board's boxes
// not yet filled, of the open question.
std::vector<eng::Node*> freePictures(eng::Node* scene);
std::vector<eng::Node*> emptyBoxes(eng::Node* scene);
// A free picture dragged into the empty box with its number.
std::optional<Move> right(eng::Node* scene);
// A free picture dragged into a box with another number.
std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng);

}  // namespace autoplay::boxes
