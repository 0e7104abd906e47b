#include "app/AdCall_Jni.h"

#include "engine/director.h"
#include "engine/log.h"

namespace {

// The platform's host does the calling: JNI on Android; on a desktop it
// writes one log line naming the call, and the headless runtime records it.
void callHost(const char* method) {
    if (eng::Host* host = eng::Director::get().host()) host->callStaticVoid(game::kHostActivityClass, method, "()V");
}

}  // namespace

void AdCall_Jni::ShowBanner() { callHost("bannerEnabled"); }
void AdCall_Jni::HideBanner() { callHost("HideBanner"); }
void AdCall_Jni::showFullScreenAd() { callHost("showInterstitial"); }
void AdCall_Jni::MoreGame() { callHost("OpenMoreGame"); }
void AdCall_Jni::RateGame() { callHost("openRateGame"); }
void AdCall_Jni::BackButtonClicked() { callHost("BackButtonClicked"); }
