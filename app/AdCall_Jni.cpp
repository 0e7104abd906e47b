#include "app/AdCall_Jni.h"

#include "engine/director.h"
#include "engine/log.h"

namespace {

void callHost(const char* method) {
#ifndef __ANDROID__
    // On a desktop there is no host activity; say what it would have been asked.
    eng::logDebug("AdCall_Jni", std::string(game::kHostActivityClass) + "." + method + "()V");
#endif
    if (eng::Host* host = eng::Director::get().host()) host->callStaticVoid(game::kHostActivityClass, method, "()V");
}

}  // namespace

void AdCall_Jni::ShowBanner() { callHost("bannerEnabled"); }
void AdCall_Jni::HideBanner() { callHost("HideBanner"); }
void AdCall_Jni::showFullScreenAd() { callHost("showInterstitial"); }
void AdCall_Jni::MoreGame() { callHost("OpenMoreGame"); }
void AdCall_Jni::RateGame() { callHost("openRateGame"); }
void AdCall_Jni::BackButtonClicked() { callHost("BackButtonClicked"); }
