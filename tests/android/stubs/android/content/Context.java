// Compile-only stand-in for scripts/check-android: just the members the host
// activity uses, with their real signatures; no behaviour.
package android.content;

public abstract class Context {
    public abstract String getPackageName();
    public abstract void startActivity(Intent intent);
}
