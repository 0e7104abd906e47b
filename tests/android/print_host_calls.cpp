// Prints the host activity's class and every static method the game calls on
// it, one "class method signature" line each, straight from the game's list
// (app/AdCall_Jni.h): scripts/check-android holds them against the compiled
// host activity.
#include <cstdio>

#include "app/AdCall_Jni.h"

int main() {
    for (const game::HostMethod& m : game::kHostMethods)
        std::printf("%s %s %s\n", game::kHostActivityClass, m.name, m.signature);
    return 0;
}
