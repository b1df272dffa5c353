// Finally blocks nested in a finally block, entered with nothing thrown, an exception caught and one passing through.
public class Nester {
    static int r;

    static void fail(int v) {
        if (v == 1)
            throw new IllegalStateException();
        if (v == 2)
            throw new IllegalArgumentException();
    }

    static void nested(int v) {
        try {
            fail(v);
        } catch (IllegalStateException e) {
            r = 1;
        } finally {
            try {
                r = r + 10;
            } finally {
                r = r + 20;
            }
            r = r + 100;
        }
    }

    public static void main() {
        for (int v = 0; v < 3; v++) {
            try {
                nested(v);
            } catch (IllegalArgumentException e) {
                r = 0;
            }
        }
    }
}
