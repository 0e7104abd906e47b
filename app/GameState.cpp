/*
 * Holds the values scenes use to pass choices to one another, and loads the letter data.
 * kSharedGlobals pairs names with the addresses, limits and launch values of the scalars, so they
 * can be reached by name. AppDelegate calls loadGameDictionary before it builds the home scene.
 */
#include "app/GameState.h"

#include "app/Level_1.h"

#include <climits>
#include <exception>

#include "engine/log.h"

// These constant initializers take effect before kSharedGlobals is built, which copies them as its
// launch values.
int MUSIC = 1;
int STORE_LEVEL = 1;
int STORE_L1 = 1;
int STORE_L2 = 1;
int STORE_L3 = 1;
int STORE_L4 = 1;
int CHANGE_41 = 1;
uint32_t VocalSound = 0;
uint32_t Idea_Sound = 0;
int whichChar = 0;
int whichColor = 0;

eng::plist::Value GameDictionary;

// The table's size sets whichColor's upper limit: eight entries allow 0 to 7.
const std::vector<eng::Color3B> pencilColors = {
    {255, 127, 0}, {127, 0, 255}, {255, 0, 0}, {0, 255, 0}, {0, 255, 255}, {255, 0, 255}, {0, 0, 255}, {255, 255, 0},
};

const std::vector<std::string> appriciationVocal = {
    "amazing.mp3", "awesome.mp3", "cool.mp3", "Fantastic.mp3", "huhhh.mp3", "superb.mp3",
};

namespace game {

// After the tables it reads. A category's selection takes the menu's item
// numbers.
const std::vector<SharedGlobal> kSharedGlobals = {
    {"MUSIC", MUSIC, 0, 1},
    {"STORE_LEVEL", STORE_LEVEL, 1, 4},
    {"STORE_L1", STORE_L1, 1, Level_1::itemsIn(1)},
    {"STORE_L2", STORE_L2, 1, Level_1::itemsIn(2)},
    {"STORE_L3", STORE_L3, 1, Level_1::itemsIn(3)},
    {"STORE_L4", STORE_L4, 1, Level_1::itemsIn(4)},
    {"CHANGE_41", CHANGE_41, INT_MIN, INT_MAX},
    {"VocalSound", VocalSound},
    {"Idea_Sound", Idea_Sound},
    {"whichChar", whichChar, 0, 25},
    {"whichColor", whichColor, 0, (long long)pencilColors.size() - 1},
};

bool loadGameDictionary() {
    static const char* kFile = "gamedata.plist";
    try {
        eng::plist::Value v = eng::plist::load(kFile);
        // A file can parse and still have another type, such as an array, at its root.
        if (!v.isDict()) {
            eng::logErrorOnce("GameState",
                              std::string(kFile) + ": the top level is not a dictionary; letters have no data");
            GameDictionary = eng::plist::Value();
            return false;
        }
        GameDictionary = v;
        return true;
    } catch (const std::exception& e) {
        // The error already names the file and what is wrong with it.
        eng::logErrorOnce("GameState", std::string(e.what()) + " (the letters have no data)");
        // Clearing here means a failed reload also drops data loaded earlier; launch ignores the
        // false and carries on.
        GameDictionary = eng::plist::Value();
        return false;
    }
}

}  // namespace game
