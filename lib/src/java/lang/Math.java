package java.lang;

/**
 * Integer arithmetic helpers (the module has no floating point).
 */
public final class Math {
    private Math() {
    }

    /**
     * @param a a number
     * @return a when it is 0 or more, else -a (the smallest int stays itself, as in Java)
     */
    public static int abs(int a) {
        return a < 0 ? -a : a;
    }

    /** @param a a number @param b a number @return the smaller one */
    public static int min(int a, int b) {
        return a <= b ? a : b;
    }

    /** @param a a number @param b a number @return the larger one */
    public static int max(int a, int b) {
        return a >= b ? a : b;
    }
}
