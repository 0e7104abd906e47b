// The host activity: SDL's activity runs the game's native library on its own
// thread; the game calls the static methods below from that thread (their
// names and signatures are the game's, see app/AdCall_Jni.h). Each returns at
// once and does its work on the UI thread.
package org.pebblewick.game;

import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;

import org.libsdl.app.SDLActivity;

public class AppActivity extends SDLActivity {
    // Where "more games" leads: the store's list of this publisher's games.
    static final String PUBLISHER = "Pebblewick";

    // The activity on screen, for the static calls; null when there is none.
    private static volatile AppActivity current;

    // What shows advertisements; nothing unless an integrator puts one in.
    static volatile AdHooks ads = new AdHooks();

    // Hands the activity's class loader to the native host, so the game's
    // thread can find this class (see platform/android/main.cpp).
    private native void nativeAttachHost();

    // SDL2 is a library of its own (its Android glue has its own load entry);
    // "main" is the game, with SDL_image, SDL_ttf, SDL_mixer, Box2D and
    // pugixml linked in.
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        current = this;
        try {
            nativeAttachHost();
        } catch (UnsatisfiedLinkError e) {
            // SDL has already told the user that the libraries did not load.
        }
    }

    @Override
    protected void onDestroy() {
        if (current == this) current = null;
        super.onDestroy();
    }

    // --- the game's calls, from the game's thread ----------------------------

    public static void bannerEnabled() {
        onUiThread(a -> ads.showBanner(a));
    }

    public static void HideBanner() {
        onUiThread(a -> ads.hideBanner(a));
    }

    // The child has just left an activity; the game does not wait.
    public static void showInterstitial() {
        onUiThread(a -> ads.showFullScreen(a));
    }

    // Leaves the app for the store: only past the grown-up gate.
    public static void OpenMoreGame() {
        onUiThread(a -> GrownUpGate.ask(a, () -> a.openStore("market://search?q=pub:" + PUBLISHER,
                "https://play.google.com/store/search?q=pub:" + PUBLISHER)));
    }

    // Leaves the app for the game's store page: only past the grown-up gate.
    public static void openRateGame() {
        onUiThread(a -> GrownUpGate.ask(a, () -> a.openStore("market://details?id=" + a.getPackageName(),
                "https://play.google.com/store/apps/details?id=" + a.getPackageName())));
    }

    // The back key on the home scene: the game goes to the background, as
    // with the home key, and is where the child left it on return.
    public static void BackButtonClicked() {
        onUiThread(a -> a.moveTaskToBack(true));
    }

    // --- helpers ----------------------------------------------------------------

    interface UiWork {
        void run(AppActivity activity);
    }

    private static void onUiThread(UiWork work) {
        AppActivity a = current;
        if (a == null) return;
        a.runOnUiThread(() -> {
            if (!a.isFinishing()) work.run(a);
        });
    }

    // Opens the store app, or the store's web page when there is no store app.
    private void openStore(String appUri, String webUri) {
        try {
            startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(appUri)));
        } catch (ActivityNotFoundException e) {
            try {
                startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(webUri)));
            } catch (ActivityNotFoundException none) {
                // No store and no browser: nothing to open.
            }
        }
    }
}
