// Stands in for the host activity in the tests: it only writes down which of
// its static methods the game called, in order.
package org.pebblewick.game;

public class AppActivity {
    private static final StringBuilder calls = new StringBuilder();

    private static void note(String name) {
        if (calls.length() > 0) calls.append(',');
        calls.append(name);
    }

    public static void bannerEnabled() { note("bannerEnabled"); }
    public static void HideBanner() { note("HideBanner"); }
    public static void showInterstitial() { note("showInterstitial"); }
    public static void OpenMoreGame() { note("OpenMoreGame"); }
    public static void openRateGame() { note("openRateGame"); }
    public static void BackButtonClicked() { note("BackButtonClicked"); }

    // A host method that fails: its exception must not outlive the call.
    public static void brokenMethod() {
        note("brokenMethod");
        throw new IllegalStateException("the host failed");
    }

    // Read by the test, then forgotten.
    public static String takeCalls() {
        String s = calls.toString();
        calls.setLength(0);
        return s;
    }
}
