// Run by scripts/check-android on a real JVM: the grown-up gate's question
// is a number in words that a grown-up reads at once, and its answer the
// same number in two digits, so that a child's tap on one key never passes.
package org.pebblewick.game;

public final class GrownUpGateCheck {
    private static int failures = 0;

    private static void expect(boolean ok, String what) {
        if (!ok) {
            System.err.println("GrownUpGateCheck: " + what);
            failures++;
        }
    }

    public static void main(String[] args) {
        String[][] cases = {{"21", "twenty-one"}, {"47", "forty-seven"}, {"99", "ninety-nine"}, {"55", "fifty-five"}};
        for (String[] c : cases) {
            String got = GrownUpGate.inWords(Integer.parseInt(c[0]));
            expect(got.equals(c[1]), c[0] + " reads \"" + got + "\", not \"" + c[1] + "\"");
        }
        for (int i = 0; i < 10000; i++) {
            int n = GrownUpGate.pickNumber();
            expect(n >= 21 && n <= 99, "asks for " + n + ", outside 21 to 99");
            expect(n % 10 != 0, "asks for " + n + ", a round ten (its words would end in a dash)");
            expect(!GrownUpGate.inWords(n).matches(".*[0-9].*"), "writes " + n + " with digits");
        }
        if (failures > 0) System.exit(1);
        System.out.println("GrownUpGateCheck: ok");
    }
}
