// Finally blocks reached three ways: nothing thrown, an exception caught, one passing through to the caller.
public class Finisher {
    static int r;

    static void fail(int v) {
        if (v == 1)
            throw new IllegalStateException();
        if (v == 2)
            throw new IllegalArgumentException();
    }

    static void guarded(int v) {
        try {
            fail(v);
        } catch (IllegalStateException e) {
            r = 1;
        } finally {
            r = r + 10;
        }
    }

    static void bare(int v) {
        try {
            fail(v);
        } finally {
            r = r + 100;
        }
    }

    public static void main() {
        for (int v = 0; v < 3; v++) {
            try {
                guarded(v);
            } catch (IllegalArgumentException e) {
                r = 0;
            }
            try {
                bare(v);
            } catch (RuntimeException e) {
                r = 0;
            }
        }
    }
}
