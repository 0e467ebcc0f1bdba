// A small checker for the JVM tests: each failed check prints what was
// expected and what came, and finish() exits with status 1 when any failed.
package org.puzzletessra.test;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Objects;

public final class Check {
    private static int failures;
    private static int passed;

    private Check() {}

    public static void equal(String what, Object expected, Object actual) {
        boolean same = expected instanceof byte[] e && actual instanceof byte[] a
                ? Arrays.equals(e, a) : Objects.equals(expected, actual);
        if (same) {
            passed++;
        } else {
            failures++;
            System.out.println("FAIL " + what + ": expected <" + show(expected) + "> but was <" + show(actual) + ">");
        }
    }

    public static void isTrue(String what, boolean condition) {
        equal(what, true, condition);
    }

    public static byte[] utf8(String s) {
        return s.getBytes(StandardCharsets.UTF_8);
    }

    public static List<String> lines(byte[][] utf8Lines) {
        List<String> out = new ArrayList<>();
        for (byte[] line : utf8Lines) out.add(new String(line, StandardCharsets.UTF_8));
        return out;
    }

    private static String show(Object o) {
        if (o instanceof byte[] b) return Arrays.toString(b);
        return String.valueOf(o).replace("\0", "\\0");
    }

    /** Prints the tally and exits: 0 when every check passed. */
    public static void finish(String suite) {
        System.out.println(suite + ": " + passed + " checks passed, " + failures + " failed");
        System.exit(failures == 0 && passed > 0 ? 0 : 1);
    }
}
