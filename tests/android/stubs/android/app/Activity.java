// Compile-only stand-in for scripts/check-android: just the members the host
// activity uses, with their real signatures; no behaviour.
package android.app;

import android.content.Context;
import android.content.Intent;
import android.os.Bundle;

public class Activity extends Context {
    protected void onCreate(Bundle savedInstanceState) {}
    protected void onDestroy() {}
    public final void runOnUiThread(Runnable action) {}
    public boolean isFinishing() { return false; }
    public boolean moveTaskToBack(boolean nonRoot) { return false; }
    @Override public String getPackageName() { return null; }
    @Override public void startActivity(Intent intent) {}
}
