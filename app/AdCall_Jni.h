// What the game asks of the host activity: banners, the full-screen
// advertisement, the store pages and the home scene's back key. Each call
// reaches one static method of the host activity class and expects no answer.
#pragma once

namespace game {
// The Java class of the host activity, as the native-method interface names it.
inline constexpr const char* kHostActivityClass = "org/pebblewick/game/AppActivity";
}  // namespace game

class AdCall_Jni {
public:
    static void ShowBanner();         // bannerEnabled()V
    static void HideBanner();         // HideBanner()V
    static void showFullScreenAd();   // showInterstitial()V
    static void MoreGame();           // OpenMoreGame()V
    static void RateGame();           // openRateGame()V
    static void BackButtonClicked();  // BackButtonClicked()V
};
