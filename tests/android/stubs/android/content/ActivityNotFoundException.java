// Compile-only stand-in for scripts/check-android: just the members the host
// activity uses, with their real signatures; no behaviour.
package android.content;

@SuppressWarnings("serial")
public class ActivityNotFoundException extends RuntimeException {}
