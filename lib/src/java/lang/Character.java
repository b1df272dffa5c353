package java.lang;

/**
 * Character tests and conversions for the module's 8-bit characters. Only
 * the ASCII letters a to z and A to Z count as letters.
 * <p>
 * On the module a char is a signed byte: a character from 128 to 255 stored
 * in a char or read from a char array reads back as its value minus 256
 * (so {@code (int) c} is -128 to -1 for those). Compare such characters by
 * their low eight bits, {@code (c & 0xFF)}.
 */
public final class Character {
    /** The smallest base {@link #digit} and {@link #forDigit} accept. */
    public static final int MIN_RADIX = 2;
    /** The largest base {@link #digit} and {@link #forDigit} accept. */
    public static final int MAX_RADIX = 36;

    private Character() {
    }

    /** @param c a character @return true for '0' to '9' */
    public static boolean isDigit(char c) {
        return c >= '0' && c <= '9';
    }

    /** @param c a character @return true for 'a' to 'z' and 'A' to 'Z' */
    public static boolean isLetter(char c) {
        return isLowerCase(c) || isUpperCase(c);
    }

    /** @param c a character @return true for a letter or a digit */
    public static boolean isLetterOrDigit(char c) {
        return isLetter(c) || isDigit(c);
    }

    /** @param c a character @return true for 'a' to 'z' */
    public static boolean isLowerCase(char c) {
        return c >= 'a' && c <= 'z';
    }

    /** @param c a character @return true for 'A' to 'Z' */
    public static boolean isUpperCase(char c) {
        return c >= 'A' && c <= 'Z';
    }

    /**
     * @param c a character
     * @return true for blank, tab, line feed, vertical tab, form feed,
     *         carriage return and the separators 28 to 31, as in Java
     */
    public static boolean isWhitespace(char c) {
        return c == ' ' || (c >= 9 && c <= 13) || (c >= 28 && c <= 31);
    }

    /** @param c a character @return its capital for 'a' to 'z', otherwise c */
    public static char toUpperCase(char c) {
        return isLowerCase(c) ? (char) (c - 32) : c;
    }

    /** @param c a character @return its small letter for 'A' to 'Z', otherwise c */
    public static char toLowerCase(char c) {
        return isUpperCase(c) ? (char) (c + 32) : c;
    }

    /**
     * The value of a digit in a base.
     *
     * @param c     '0' to '9', 'a' to 'z' or 'A' to 'Z'
     * @param radix 2 to 36
     * @return the digit's value, or -1 when c is not a digit of that base
     */
    public static int digit(char c, int radix) {
        if (radix < MIN_RADIX || radix > MAX_RADIX)
            return -1;
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            d = c - 'A' + 10;
        else
            return -1;
        return d < radix ? d : -1;
    }

    /**
     * The character of a digit value.
     *
     * @param digit 0 to radix - 1
     * @param radix 2 to 36
     * @return '0' to '9' or 'a' to 'z', or character 0 when digit or radix is out of range
     */
    public static char forDigit(int digit, int radix) {
        if (radix < MIN_RADIX || radix > MAX_RADIX || digit < 0 || digit >= radix)
            return 0;
        return (char) (digit < 10 ? '0' + digit : 'a' + digit - 10);
    }
}
