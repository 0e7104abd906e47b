// Compile-only stand-in for scripts/check-android: just the members the host
// activity uses, with their real signatures; no behaviour.
package android.widget;

import android.content.Context;
import android.text.Editable;
import android.view.View;

public class EditText extends View {
    public EditText(Context context) { super(context); }
    public Editable getText() { return null; }
    public void setInputType(int type) {}
}
