// The state every scene shares. Scenes never hand values to each other: one
// writes a global here, replaces itself, and the next reads it while it is
// built. Nothing here is saved; every launch starts from these values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/plist.h"

// What each global holds; the values a scene can cope with and the value at
// launch are in game::kSharedGlobals (app/GameState.cpp).
extern int MUSIC;            // 1 sound on, 0 off; only the home scene flips it
extern int STORE_LEVEL;      // category chosen on the home scene
extern int STORE_L1;         // item chosen in category 1
extern int STORE_L2;         // item chosen in category 2
extern int STORE_L3;         // item chosen in category 3
extern int STORE_L4;         // item chosen in category 4
extern int CHANGE_41;        // bubble picture set, 1 or 2 (the scene flips it)
extern uint32_t VocalSound;  // last voice started, so the next one can stop it
extern uint32_t Idea_Sound;  // last voice of the spoken hint sequences
extern int whichChar;        // letter being traced, 0-based
extern int whichColor;       // pencil colour, index into pencilColors

// The letter geometry ("gamedata.plist"), loaded once at launch.
extern eng::plist::Value GameDictionary;

extern const std::vector<eng::Color3B> pencilColors;      // 8 pencil colours
extern const std::vector<std::string> appriciationVocal;  // 6 praise voices

namespace game {

// A global of the shared state by its name, for starting a scene with
// chosen state (--set NAME=VALUE, SceneRegistry's setSharedState).
struct SharedGlobal {
    const char* name;
    enum Type { Int, Id } type;
    void* where;
    long long lo, hi;   // the values a scene can cope with
    long long initial;  // its value at launch: what its definition gives it
    SharedGlobal(const char* n, int& v, long long low, long long high)
        : name(n), type(Int), where(&v), lo(low), hi(high), initial(v) {}
    SharedGlobal(const char* n, uint32_t& v) : name(n), type(Id), where(&v), lo(0), hi(UINT32_MAX), initial(v) {}
};

// Every global above but the letter data and the constant tables
// (app/GameState.cpp, beside their definitions).
extern const std::vector<SharedGlobal> kSharedGlobals;

// Reads "gamedata.plist" into GameDictionary. A missing or broken file is
// logged with its name and leaves GameDictionary empty; it never throws.
bool loadGameDictionary();

}  // namespace game
