package java.lang;

/**
 * An unchangeable text of 8-bit characters (codes 0 to 255).
 *
 * <p>Layout: the field {@code length} comes first, then {@code value}, the
 * character array (the module stores a char array as bytes). String
 * constants of the program image and the debugger's view rely on that order.
 * The array may be longer than the string; only its first {@code length}
 * characters belong to it.
 *
 * <p>The module has no garbage collector: every method that returns a new
 * string allocates heap memory that is only reclaimed at reset. Methods that
 * would return an equal text return this string itself where they can.
 */
public final class String {
    /** Number of characters. Must stay the first field. */
    int length;
    /** The characters; at least {@code length} of them. Must stay the second field. */
    char[] value;

    /** Creates the empty string. */
    public String() {
        value = new char[0];
    }

    /**
     * Creates a string holding a copy of the characters.
     *
     * @param chars the characters
     * @throws NullPointerException when chars is null
     */
    public String(char[] chars) {
        this(chars, 0, chars.length);
    }

    /**
     * Creates a string holding a copy of {@code count} characters of
     * {@code chars} starting at {@code offset}.
     *
     * @param chars  the characters
     * @param offset index of the first character taken
     * @param count  number of characters taken
     * @throws StringIndexOutOfBoundsException when the range is not inside the array
     */
    public String(char[] chars, int offset, int count) {
        if (offset < 0 || count < 0 || offset > chars.length - count)
            throw new StringIndexOutOfBoundsException();
        char[] v = new char[count];
        for (int i = 0; i < count; i++)
            v[i] = chars[offset + i];
        value = v;
        length = count;
    }

    /**
     * Creates a copy of a string.
     *
     * @param original the string to copy
     */
    public String(String original) {
        length = original.length;
        value = original.value;
    }

    /** Takes over an array without copying it (for the class library's own use). */
    String(int count, char[] chars) {
        length = count;
        value = chars;
    }

    /**
     * @return the number of characters
     */
    public int length() {
        return length;
    }

    /**
     * The character at an index.
     *
     * @param index 0 to length() - 1
     * @return the character
     * @throws StringIndexOutOfBoundsException when the index is out of range
     */
    public char charAt(int index) {
        if (index < 0 || index >= length)
            throw new StringIndexOutOfBoundsException();
        return value[index];
    }

    /**
     * Copies characters {@code srcBegin} to {@code srcEnd - 1} into
     * {@code dst}, starting at {@code dstBegin}.
     *
     * @param srcBegin first index copied
     * @param srcEnd   index after the last one copied
     * @param dst      the destination array
     * @param dstBegin where the first character goes
     * @throws StringIndexOutOfBoundsException when the source range is out of range
     * @throws ArrayIndexOutOfBoundsException when the destination is too
     *         short (nothing is copied then)
     */
    public void getChars(int srcBegin, int srcEnd, char[] dst, int dstBegin) {
        if (srcBegin < 0 || srcBegin > srcEnd || srcEnd > length)
            throw new StringIndexOutOfBoundsException();
        // Checked before the first character is copied, so that a refused copy leaves dst as it was.
        if (dstBegin < 0 || dstBegin > dst.length - (srcEnd - srcBegin))
            throw new ArrayIndexOutOfBoundsException();
        char[] v = value;
        for (int i = srcBegin; i < srcEnd; i++)
            dst[dstBegin++] = v[i];
    }

    /**
     * A new array holding the characters.
     *
     * @return the characters, length() of them
     */
    public char[] toCharArray() {
        char[] a = new char[length];
        getChars(0, length, a, 0);
        return a;
    }

    /**
     * Tells whether {@code obj} is a string with the same characters.
     *
     * @param obj the object to compare with, may be null
     * @return true for a string of equal text
     */
    public boolean equals(Object obj) {
        if (this == obj)
            return true;
        if (!(obj instanceof String))
            return false;
        String s = (String) obj;
        if (s.length != length)
            return false;
        char[] a = value;
        char[] b = s.value;
        for (int i = 0; i < length; i++)
            if (a[i] != b[i])
                return false;
        return true;
    }

    /**
     * Like {@link #equals(Object)}, but letters A to Z equal a to z.
     *
     * @param s the string to compare with, may be null
     * @return true when the texts are equal apart from the case of letters
     */
    public boolean equalsIgnoreCase(String s) {
        if (s == null || s.length != length)
            return false;
        for (int i = 0; i < length; i++)
            if (Character.toLowerCase(value[i]) != Character.toLowerCase(s.value[i]))
                return false;
        return true;
    }

    /**
     * Compares two strings character by character.
     *
     * @param s the other string
     * @return 0 when equal; otherwise the difference of the first differing
     *         characters, or of the lengths when one string starts the other
     */
    public int compareTo(String s) {
        int n = length < s.length ? length : s.length;
        for (int i = 0; i < n; i++) {
            int d = (value[i] & 0xFF) - (s.value[i] & 0xFF);
            if (d != 0)
                return d;
        }
        return length - s.length;
    }

    /**
     * @param prefix the text looked for
     * @return true when this string begins with prefix
     */
    public boolean startsWith(String prefix) {
        return regionMatches(0, prefix);
    }

    /**
     * @param suffix the text looked for
     * @return true when this string ends with suffix
     */
    public boolean endsWith(String suffix) {
        return regionMatches(length - suffix.length, suffix);
    }

    private boolean regionMatches(int at, String s) {
        if (at < 0 || at > length - s.length)
            return false;
        for (int i = 0; i < s.length; i++)
            if (value[at + i] != s.value[i])
                return false;
        return true;
    }

    /**
     * @param ch the character looked for
     * @return index of its first occurrence, or -1
     */
    public int indexOf(int ch) {
        return indexOf(ch, 0);
    }

    /**
     * @param ch        the character looked for
     * @param fromIndex where the search starts (a negative value counts as 0)
     * @return index of its first occurrence at or after fromIndex, or -1
     */
    public int indexOf(int ch, int fromIndex) {
        int code = code(ch);
        if (fromIndex < 0)
            fromIndex = 0;
        for (int i = fromIndex; i < length; i++)
            if ((value[i] & 0xFF) == code)
                return i;
        return -1;
    }

    /**
     * @param s the text looked for
     * @return index of its first occurrence, or -1
     */
    public int indexOf(String s) {
        return indexOf(s, 0);
    }

    /**
     * @param s         the text looked for
     * @param fromIndex where the search starts (a negative value counts as
     *                  0, one beyond the end as length())
     * @return index of its first occurrence at or after fromIndex, or -1
     */
    public int indexOf(String s, int fromIndex) {
        if (fromIndex < 0)
            fromIndex = 0;
        if (fromIndex > length)
            fromIndex = length; // the empty text is still found at the end
        for (int i = fromIndex; i <= length - s.length; i++)
            if (regionMatches(i, s))
                return i;
        return -1;
    }

    /**
     * @param ch the character looked for
     * @return index of its last occurrence, or -1
     */
    public int lastIndexOf(int ch) {
        int code = code(ch);
        for (int i = length - 1; i >= 0; i--)
            if ((value[i] & 0xFF) == code)
                return i;
        return -1;
    }

    /**
     * The character code 0 to 255 that ch names, or -1 for none. The module's
     * characters are bytes: one read from a string or an array comes as -128
     * to 127 (codes 128 to 255 below zero), a character constant as its code
     * 0 to 255; both name the same character.
     */
    private static int code(int ch) {
        return ch < -128 || ch > 255 ? -1 : ch & 0xFF;
    }

    /**
     * The characters from beginIndex to the end.
     *
     * @param beginIndex 0 to length()
     * @return the part (this string when beginIndex is 0)
     * @throws StringIndexOutOfBoundsException when beginIndex is out of range
     */
    public String substring(int beginIndex) {
        return substring(beginIndex, length);
    }

    /**
     * The characters from beginIndex to endIndex - 1.
     *
     * @param beginIndex first index, 0 to endIndex
     * @param endIndex   index after the last character, up to length()
     * @return the part (this string when it is the whole)
     * @throws StringIndexOutOfBoundsException when the range is out of range
     */
    public String substring(int beginIndex, int endIndex) {
        if (beginIndex < 0 || beginIndex > endIndex || endIndex > length)
            throw new StringIndexOutOfBoundsException();
        if (beginIndex == 0 && endIndex == length)
            return this;
        return new String(value, beginIndex, endIndex - beginIndex);
    }

    /**
     * This string followed by s.
     *
     * @param s the text appended
     * @return the joined text (this string when s is empty)
     */
    public String concat(String s) {
        if (s.length == 0)
            return this;
        char[] v = new char[length + s.length];
        getChars(0, length, v, 0);
        s.getChars(0, s.length, v, length);
        return new String(v.length, v);
    }

    /**
     * @param oldChar the character replaced
     * @param newChar its replacement
     * @return the text with every oldChar replaced (this string when there
     *         is none, or when newChar is oldChar)
     */
    public String replace(char oldChar, char newChar) {
        if (oldChar == newChar || indexOf(oldChar) < 0)
            return this;
        char[] v = toCharArray();
        int code = code(oldChar);
        for (int i = 0; i < v.length; i++)
            if ((v[i] & 0xFF) == code)
                v[i] = newChar;
        return new String(v.length, v);
    }

    /**
     * @return the text with a to z turned into A to Z (this string when nothing changes)
     */
    public String toUpperCase() {
        for (int i = 0; i < length; i++) {
            if (Character.isLowerCase(value[i])) {
                char[] v = toCharArray();
                for (int j = i; j < v.length; j++)
                    v[j] = Character.toUpperCase(v[j]);
                return new String(v.length, v);
            }
        }
        return this;
    }

    /**
     * @return the text with A to Z turned into a to z (this string when nothing changes)
     */
    public String toLowerCase() {
        for (int i = 0; i < length; i++) {
            if (Character.isUpperCase(value[i])) {
                char[] v = toCharArray();
                for (int j = i; j < v.length; j++)
                    v[j] = Character.toLowerCase(v[j]);
                return new String(v.length, v);
            }
        }
        return this;
    }

    /**
     * @return the text without leading and trailing characters of code 32 or below
     */
    public String trim() {
        int b = 0;
        int e = length;
        // Codes 128 to 255 read as negative bytes: compare the codes.
        while (b < e && (value[b] & 0xFF) <= ' ')
            b++;
        while (e > b && (value[e - 1] & 0xFF) <= ' ')
            e--;
        return substring(b, e);
    }

    /**
     * A hash of the text: the sum of s[i]·31^(n-1-i) over the character
     * codes 0 to 255, in the module's 16-bit arithmetic (the low 16 bits of
     * the JDK's hash of the same text).
     *
     * @return the hash
     */
    public int hashCode() {
        int h = 0;
        // Codes 128 to 255 read as negative bytes: hash the codes.
        for (int i = 0; i < length; i++)
            h = 31 * h + (value[i] & 0xFF);
        return h;
    }

    /**
     * @return this string
     */
    public String toString() {
        return this;
    }

    /**
     * @param obj any object, may be null
     * @return "null" for null, otherwise obj.toString()
     */
    public static String valueOf(Object obj) {
        return obj == null ? "null" : obj.toString();
    }

    /**
     * @param chars the characters
     * @return a new string holding a copy of them
     */
    public static String valueOf(char[] chars) {
        return new String(chars);
    }

    /**
     * @param b a truth value
     * @return "true" or "false"
     */
    public static String valueOf(boolean b) {
        return b ? "true" : "false";
    }

    /**
     * @param c a character
     * @return a new string of that one character
     */
    public static String valueOf(char c) {
        char[] v = new char[1];
        v[0] = c;
        return new String(1, v);
    }

    /**
     * @param i a number
     * @return its decimal text, such as "-12"
     */
    public static String valueOf(int i) {
        return Integer.toString(i);
    }
}
