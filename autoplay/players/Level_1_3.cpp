// Numbered boxes with seven pictures: played like the twelve-picture set.
#include "autoplay/players/NumberedBoxes.h"

namespace autoplay {
namespace {
RegisterPlayer reg("Level_1_3", {boxes::right, boxes::wrong});
}  // namespace
}  // namespace autoplay
