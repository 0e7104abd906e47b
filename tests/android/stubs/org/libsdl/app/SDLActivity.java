// Compile-only stand-in for scripts/check-android: the members of SDL's own
// activity (fetched with SDL at the pinned release when the APK is built)
// that the host activity overrides; no behaviour.
package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

public class SDLActivity extends Activity {
    protected String[] getLibraries() { return new String[] {"SDL2", "main"}; }
    @Override protected void onCreate(Bundle savedInstanceState) {}
    @Override protected void onDestroy() {}
}
