// What the game asks of the host activity: banners, the full-screen
// advertisement, the store pages and the home scene's back key. Each call
// reaches one static method of the host activity class and expects no answer.
#pragma once

namespace game {
// The Java class of the host activity, as the native-method interface names it.
inline constexpr const char* kHostActivityClass = "org/pebblewick/game/AppActivity";

// Every static method of the host activity the game calls, with its
// signature: the one list the calls below are made from, and the one the
// Android check holds against the compiled host class.
struct HostMethod {
    const char* name;
    const char* signature;
};
inline constexpr HostMethod kShowBanner{"bannerEnabled", "()V"};
inline constexpr HostMethod kHideBanner{"HideBanner", "()V"};
inline constexpr HostMethod kShowFullScreenAd{"showInterstitial", "()V"};
inline constexpr HostMethod kMoreGames{"OpenMoreGame", "()V"};
inline constexpr HostMethod kRateGame{"openRateGame", "()V"};
inline constexpr HostMethod kBackButton{"BackButtonClicked", "()V"};
inline constexpr HostMethod kHostMethods[] = {kShowBanner, kHideBanner, kShowFullScreenAd,
                                              kMoreGames,  kRateGame,   kBackButton};
}  // namespace game

class AdCall_Jni {
public:
    static void ShowBanner();
    static void HideBanner();
    static void showFullScreenAd();
    static void MoreGame();
    static void RateGame();
    static void BackButtonClicked();
};
