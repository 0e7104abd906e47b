#include "app/AdCall_Jni.h"

#include "engine/director.h"
#include "engine/log.h"

namespace {

// The platform's host does the calling: JNI on Android; on a desktop it
// writes one log line naming the call, and the headless runtime records it.
void callHost(const game::HostMethod& m) {
    if (eng::Host* host = eng::Director::get().host())
        host->callStaticVoid(game::kHostActivityClass, m.name, m.signature);
}

}  // namespace

void AdCall_Jni::ShowBanner() { callHost(game::kShowBanner); }
void AdCall_Jni::HideBanner() { callHost(game::kHideBanner); }
void AdCall_Jni::showFullScreenAd() { callHost(game::kShowFullScreenAd); }
void AdCall_Jni::MoreGame() { callHost(game::kMoreGames); }
void AdCall_Jni::RateGame() { callHost(game::kRateGame); }
void AdCall_Jni::BackButtonClicked() { callHost(game::kBackButton); }
