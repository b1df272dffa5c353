package java.lang;

/**
 * Integer helpers. On the module an int is a 16-bit two's-complement word:
 * values run from -32768 to 32767 and arithmetic wraps around.
 */
public final class Integer {
    /** The smallest int on the module. */
    public static final int MIN_VALUE = -32768;
    /** The largest int on the module. */
    public static final int MAX_VALUE = 32767;

    private int value;

    /**
     * Wraps a number.
     *
     * @param value the number
     */
    public Integer(int value) {
        this.value = value;
    }

    /**
     * @return the number held
     */
    public int intValue() {
        return value;
    }

    /**
     * @param obj the object to compare with, may be null
     * @return true for an Integer holding the same number
     */
    public boolean equals(Object obj) {
        return obj instanceof Integer && ((Integer) obj).value == value;
    }

    /**
     * @return the decimal text of the number
     */
    public String toString() {
        return toString(value);
    }

    /**
     * @param i a number
     * @return its decimal text, such as "-12"
     */
    public static String toString(int i) {
        return toString(i, 10);
    }

    /**
     * @param i     a number
     * @param radix 2 to 36; any other value counts as 10
     * @return its text in that base, with a '-' when negative, digits above 9 as a to z
     */
    public static String toString(int i, int radix) {
        if (radix < 2 || radix > 36)
            radix = 10;
        // Exactly the characters the number takes: with no garbage collector
        // every array made here stays on the heap for good.
        int n = length(i, radix);
        char[] buf = new char[n];
        format(i, radix, buf, 0);
        return new String(n, buf);
    }

    /** The number of characters of i in base radix (2 to 36), its '-' included. */
    static int length(int i, int radix) {
        int n = i < 0 ? 2 : 1;
        for (int v = i / radix; v != 0; v = v / radix)
            n++;
        return n;
    }

    /**
     * @param i a number
     * @return its 16-bit pattern in base 16 without leading zeros, such as "ffff" for -1
     */
    public static String toHexString(int i) {
        return unsigned(i, 4);
    }

    /**
     * @param i a number
     * @return its 16-bit pattern in base 2 without leading zeros
     */
    public static String toBinaryString(int i) {
        return unsigned(i, 1);
    }

    /** The bit pattern of i (16 bits, as the module holds it) in base 2^shift. */
    private static String unsigned(int i, int shift) {
        // One array of the digits' own length, taken over by the string.
        int n = 1;
        for (int v = i >>> shift; v != 0; v >>>= shift)
            n++;
        char[] buf = new char[n];
        int mask = (1 << shift) - 1;
        int v = i;
        for (int pos = n - 1; pos >= 0; pos--) {
            buf[pos] = Character.forDigit(v & mask, 1 << shift);
            v >>>= shift;
        }
        return new String(n, buf);
    }

    /**
     * Writes the text of i in base radix into buf from index at; returns the
     * index after the last character. Works on the negative value, so the
     * smallest int is written correctly too.
     */
    static int format(int i, int radix, char[] buf, int at) {
        if (radix < 2 || radix > 36)
            radix = 10;
        int v = i < 0 ? i : -i;
        if (i < 0)
            buf[at++] = '-';
        int digitsStart = at;
        do {
            buf[at++] = Character.forDigit(-(v % radix), radix);
            v = v / radix;
        } while (v != 0);
        // The digits came out lowest first: turn them round.
        for (int a = digitsStart, b = at - 1; a < b; a++, b--) {
            char t = buf[a];
            buf[a] = buf[b];
            buf[b] = t;
        }
        return at;
    }

    /**
     * Reads a decimal number.
     *
     * @param s the text: an optional '-' or '+', then digits
     * @return the number
     * @throws NumberFormatException when s is null, empty, holds anything
     *         else or the number is out of range; its message is s itself
     *         (null for null), not the JDK's "For input string" text
     */
    public static int parseInt(String s) {
        return parseInt(s, 10);
    }

    /**
     * Reads a number in a base.
     *
     * @param s     the text: an optional '-' or '+', then digits of the base
     * @param radix 2 to 36
     * @return the number
     * @throws NumberFormatException when s is null, empty, holds anything
     *         else, the base is out of range or the number is out of range;
     *         its message is s itself (null for null or a base out of range)
     */
    public static int parseInt(String s, int radix) {
        if (s == null || radix < 2 || radix > 36)
            throw new NumberFormatException();
        int n = s.length;
        int i = 0;
        boolean negative = false;
        if (n > 0 && (s.value[0] == '-' || s.value[0] == '+')) {
            negative = s.value[0] == '-';
            i = 1;
        }
        if (i >= n)
            throw new NumberFormatException(s);
        // Accumulate negatively so that MIN_VALUE is readable.
        int limit = negative ? MIN_VALUE : -MAX_VALUE;
        int multMin = limit / radix;
        int result = 0;
        for (; i < n; i++) {
            int d = Character.digit(s.value[i], radix);
            if (d < 0 || result < multMin)
                throw new NumberFormatException(s);
            result *= radix;
            if (result < limit + d)
                throw new NumberFormatException(s);
            result -= d;
        }
        return negative ? result : -result;
    }

    /**
     * @param s a decimal number, as for {@link #parseInt(String)}
     * @return an Integer holding it
     * @throws NumberFormatException when s is not a number
     */
    public static Integer valueOf(String s) {
        return new Integer(parseInt(s));
    }
}
