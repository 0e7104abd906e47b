// Compile-only stand-in for scripts/check-android: just the members the host
// activity uses, with their real signatures; no behaviour.
package android.view;

import android.content.Context;

public class View {
    public View(Context context) {}
}
