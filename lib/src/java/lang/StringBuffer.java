package java.lang;

/**
 * A changeable text of 8-bit characters; the compiler builds string
 * concatenation ({@code "n = " + n}) on it.
 *
 * <p>The buffer grows by allocating a larger array and copying; the old
 * array is not reclaimed (the module has no garbage collector), so give the
 * expected size to the constructor when it is known.
 */
public final class StringBuffer {
    private char[] value;
    private int count;

    /** Creates an empty buffer with room for 16 characters. */
    public StringBuffer() {
        value = new char[16];
    }

    /**
     * Creates an empty buffer.
     *
     * @param capacity room for this many characters before it grows
     * @throws NegativeArraySizeException when capacity is negative
     */
    public StringBuffer(int capacity) {
        value = new char[capacity];
    }

    /**
     * Creates a buffer holding a copy of a text.
     *
     * @param s the initial text
     */
    public StringBuffer(String s) {
        value = new char[s.length + 16];
        append(s);
    }

    /**
     * @return the number of characters held
     */
    public int length() {
        return count;
    }

    /**
     * @return the number of characters the buffer holds before it grows
     */
    public int capacity() {
        return value.length;
    }

    private void ensureCapacity(int needed) {
        if (needed > value.length) {
            int n = value.length * 2 + 2;
            if (n < needed || n < 0)
                n = needed;
            char[] v = new char[n];
            for (int i = 0; i < count; i++)
                v[i] = value[i];
            value = v;
        }
    }

    /**
     * Appends a text; null appends "null".
     *
     * @param s the text
     * @return this buffer
     */
    public StringBuffer append(String s) {
        if (s == null)
            s = "null";
        ensureCapacity(count + s.length);
        s.getChars(0, s.length, value, count);
        count += s.length;
        return this;
    }

    /**
     * Appends obj.toString(), or "null".
     *
     * @param obj any object, may be null
     * @return this buffer
     */
    public StringBuffer append(Object obj) {
        return append(String.valueOf(obj));
    }

    /**
     * Appends characters.
     *
     * @param chars the characters
     * @return this buffer
     */
    public StringBuffer append(char[] chars) {
        ensureCapacity(count + chars.length);
        for (int i = 0; i < chars.length; i++)
            value[count++] = chars[i];
        return this;
    }

    /**
     * Appends one character.
     *
     * @param c the character
     * @return this buffer
     */
    public StringBuffer append(char c) {
        ensureCapacity(count + 1);
        value[count++] = c;
        return this;
    }

    /**
     * Appends "true" or "false".
     *
     * @param b the truth value
     * @return this buffer
     */
    public StringBuffer append(boolean b) {
        return append(b ? "true" : "false");
    }

    /**
     * Appends a number in decimal, without allocating a string.
     *
     * @param i the number
     * @return this buffer
     */
    public StringBuffer append(int i) {
        // Reserve the characters this number takes, not the longest number's:
        // a buffer that grows leaves its old array on the heap for good.
        ensureCapacity(count + Integer.length(i, 10));
        count = Integer.format(i, 10, value, count);
        return this;
    }

    /**
     * @param index 0 to length() - 1
     * @return the character at index
     * @throws StringIndexOutOfBoundsException when the index is out of range
     */
    public char charAt(int index) {
        if (index < 0 || index >= count)
            throw new StringIndexOutOfBoundsException();
        return value[index];
    }

    /**
     * Replaces the character at an index.
     *
     * @param index 0 to length() - 1
     * @param c     the new character
     * @throws StringIndexOutOfBoundsException when the index is out of range
     */
    public void setCharAt(int index, char c) {
        if (index < 0 || index >= count)
            throw new StringIndexOutOfBoundsException();
        value[index] = c;
    }

    /**
     * Cuts the text to a length, or pads it with character 0.
     *
     * @param newLength the new length, 0 or more
     * @throws StringIndexOutOfBoundsException when newLength is negative
     */
    public void setLength(int newLength) {
        if (newLength < 0)
            throw new StringIndexOutOfBoundsException();
        ensureCapacity(newLength);
        for (int i = count; i < newLength; i++)
            value[i] = 0;
        count = newLength;
    }

    /**
     * Inserts one character.
     *
     * @param offset where it goes, 0 to length()
     * @param c      the character
     * @return this buffer
     * @throws StringIndexOutOfBoundsException when offset is out of range
     */
    public StringBuffer insert(int offset, char c) {
        if (offset < 0 || offset > count)
            throw new StringIndexOutOfBoundsException();
        ensureCapacity(count + 1);
        for (int i = count; i > offset; i--)
            value[i] = value[i - 1];
        value[offset] = c;
        count++;
        return this;
    }

    /**
     * Reverses the characters in place.
     *
     * @return this buffer
     */
    public StringBuffer reverse() {
        for (int i = 0, j = count - 1; i < j; i++, j--) {
            char t = value[i];
            value[i] = value[j];
            value[j] = t;
        }
        return this;
    }

    /**
     * A new string holding a copy of the text.
     *
     * @return the text
     */
    public String toString() {
        return new String(value, 0, count);
    }
}
