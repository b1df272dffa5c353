package java.io;

import vorla.core.CPU;

/**
 * Text output to the IDE's terminal window (the stream behind
 * {@link java.lang.System#out}). Every print goes out through
 * {@link CPU#message(char[], int)} in pieces of at most 32 characters and
 * allocates nothing, so a program can print in an endless loop; only
 * printing an object costs what its toString() allocates (an Integer's
 * makes a new string each time: print its intValue() in a loop). A line
 * ends with one line feed (character 10).
 */
public class PrintStream {
    private static final int CHUNK = 32;

    private final char[] buffer = new char[CHUNK];

    /** Creates a stream to the terminal window. */
    public PrintStream() {
    }

    /**
     * Prints a text; null prints "null".
     *
     * @param s the text
     */
    public void print(String s) {
        if (s == null)
            s = "null";
        int n = s.length();
        for (int i = 0; i < n; i += CHUNK) {
            int end = n - i > CHUNK ? i + CHUNK : n;
            s.getChars(i, end, buffer, 0);
            CPU.message(buffer, end - i);
        }
    }

    /**
     * Prints a number in decimal.
     *
     * @param i the number
     */
    public void print(int i) {
        // Digits are written from the end of the buffer; the value is kept
        // negative so that the smallest int prints too.
        int pos = CHUNK;
        int v = i < 0 ? i : -i;
        do {
            buffer[--pos] = (char) ('0' - v % 10);
            v /= 10;
        } while (v != 0);
        if (i < 0)
            buffer[--pos] = '-';
        for (int k = 0; k < CHUNK - pos; k++)
            buffer[k] = buffer[pos + k];
        CPU.message(buffer, CHUNK - pos);
    }

    /**
     * Prints one character.
     *
     * @param c the character
     */
    public void print(char c) {
        buffer[0] = c;
        CPU.message(buffer, 1);
    }

    /**
     * Prints "true" or "false".
     *
     * @param b the truth value
     */
    public void print(boolean b) {
        print(b ? "true" : "false");
    }

    /**
     * Prints characters.
     *
     * @param chars the characters
     */
    public void print(char[] chars) {
        int n = chars.length;
        for (int i = 0; i < n; i += CHUNK) {
            int len = n - i > CHUNK ? CHUNK : n - i;
            for (int k = 0; k < len; k++)
                buffer[k] = chars[i + k];
            CPU.message(buffer, len);
        }
    }

    /**
     * Prints obj.toString(), or "null"; takes the heap that toString() takes.
     *
     * @param obj any object, may be null
     */
    public void print(Object obj) {
        print(obj == null ? "null" : obj.toString());
    }

    /** Ends the line. */
    public void println() {
        print('\n');
    }

    /**
     * Prints a text (null prints "null") and ends the line.
     *
     * @param s the value printed
     */
    public void println(String s) {
        print(s);
        println();
    }

    /**
     * Prints a number in decimal and ends the line.
     *
     * @param i the value printed
     */
    public void println(int i) {
        print(i);
        println();
    }

    /**
     * Prints one character and ends the line.
     *
     * @param c the value printed
     */
    public void println(char c) {
        print(c);
        println();
    }

    /**
     * Prints "true" or "false" and ends the line.
     *
     * @param b the value printed
     */
    public void println(boolean b) {
        print(b);
        println();
    }

    /**
     * Prints characters and ends the line.
     *
     * @param chars the value printed
     */
    public void println(char[] chars) {
        print(chars);
        println();
    }

    /**
     * Prints obj.toString() (or "null") and ends the line.
     *
     * @param obj the value printed
     */
    public void println(Object obj) {
        print(obj);
        println();
    }
}
