// A short task between the child and anything that leaves the app (the
// store pages): a number is written out in words and must be typed in
// digits. A grown-up does it in a moment; a three-year-old, who cannot yet
// read, cannot, and tapping at random does not get through.
package org.pebblewick.game;

import android.app.Activity;
import android.app.AlertDialog;
import android.text.InputType;
import android.widget.EditText;

import java.util.Random;

final class GrownUpGate {
    private static final String[] ONES = {"", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    private static final String[] TENS = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty",
                                          "ninety"};
    private static final Random random = new Random();

    private GrownUpGate() {}

    // 21 to 99 without the round tens: "forty-seven".
    static String inWords(int n) {
        return TENS[n / 10] + "-" + ONES[n % 10];
    }

    static int pickNumber() {
        int n;
        do {
            n = 21 + random.nextInt(79);
        } while (n % 10 == 0);
        return n;
    }

    // Asks on the UI thread; `onPassed` runs only for the right answer.
    static void ask(Activity activity, Runnable onPassed) {
        final int number = pickNumber();
        final EditText answer = new EditText(activity);
        answer.setInputType(InputType.TYPE_CLASS_NUMBER);
        new AlertDialog.Builder(activity)
                .setTitle("For grown-ups")
                .setMessage("To go on, type this number in digits: " + inWords(number))
                .setView(answer)
                .setPositiveButton("OK", (dialog, which) -> {
                    if (answer.getText().toString().trim().equals(Integer.toString(number))) onPassed.run();
                })
                .setNegativeButton("Cancel", null)
                .show();
    }
}
