// The state every scene shares. Scenes never hand values to each other: one
// writes a global here, replaces itself, and the next reads it while it is
// built. Nothing here is saved; every launch starts from these values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/plist.h"

extern int MUSIC;            // 1 sound on, 0 off; only the home scene flips it
extern int STORE_LEVEL;      // category chosen on the home scene, 1 to 4
extern int STORE_L1;         // item chosen in category 1 (1 to 8)
extern int STORE_L2;         // item chosen in category 2 (1 to 9)
extern int STORE_L3;         // item chosen in category 3 (1 to 3)
extern int STORE_L4;         // item chosen in category 4 (1 or 2)
extern int CHANGE_41;        // bubble picture set, 1 or 2
extern uint32_t VocalSound;  // last voice started, so the next one can stop it
extern uint32_t Idea_Sound;  // last voice of the spoken hint sequences
extern int whichChar;        // letter being traced, 0-based
extern int whichColor;       // pencil colour, index into pencilColors

// The letter geometry ("gamedata.plist"), loaded once at launch.
extern eng::plist::Value GameDictionary;

extern const std::vector<eng::Color3B> pencilColors;      // 8 pencil colours
extern const std::vector<std::string> appriciationVocal;  // 6 praise voices

namespace game {

// Reads "gamedata.plist" into GameDictionary. A missing or broken file is
// logged with its name and leaves GameDictionary empty; it never throws.
bool loadGameDictionary();

}  // namespace game
