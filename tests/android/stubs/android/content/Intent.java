// Compile-only stand-in for scripts/check-android: just the members the host
// activity uses, with their real signatures; no behaviour.
package android.content;

import android.net.Uri;

public class Intent {
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public Intent(String action, Uri uri) {}
}
