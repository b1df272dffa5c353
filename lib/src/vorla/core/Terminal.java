package vorla.core;

/**
 * The IDE's terminal window as the program sees it: bytes the user types
 * (or a file the IDE sends) come in through {@link #getByte()}; text goes
 * out through {@link CPU#message(char[], int)}. A line the user enters ends
 * with a line feed (character 10).
 *
 * <p>The reading helpers wait until the input they need has arrived. The
 * writing helpers allocate nothing.
 */
public final class Terminal {
    /** The end of a line. */
    public static final char NEWLINE = '\n';

    private static final char[] out = new char[1];
    private static final char[] in = new char[16];
    /** The buffer of readLine(int), as long as the largest maximum asked for; made at its first use. */
    private static char[] line;

    private Terminal() {
    }

    /**
     * Takes the next byte the IDE has for the program (native 46): the module
     * asks the IDE with a terminal request and returns at once with the
     * answer. The byte is confirmed to the IDE, so each one arrives once.
     *
     * @return the byte, 0 to 255, or -1 when the IDE has none waiting
     */
    public static native int getByte();

    /**
     * Waits for the next byte from the terminal.
     *
     * @return the byte, 0 to 255
     */
    public static int read() {
        // Ask again at once while bytes keep coming (a file being sent);
        // rest 5 ms after an empty answer to spare the serial line.
        int b;
        while ((b = getByte()) < 0)
            CPU.delay(50);
        return b;
    }

    /**
     * Reads a line into a buffer: bytes up to a line feed, which is not
     * stored. A carriage return is skipped. Bytes beyond the buffer's length
     * are read and dropped until the line ends.
     *
     * @param buf the buffer
     * @return the number of characters stored
     */
    public static int readLine(char[] buf) {
        return readLine(buf, buf.length);
    }

    // A line into buf, keeping at most max characters (max <= buf.length).
    private static int readLine(char[] buf, int max) {
        int n = 0;
        for (;;) {
            int b = read();
            if (b == '\n')
                return n;
            if (b == '\r')
                continue;
            if (n < max)
                buf[n++] = (char) b;
        }
    }

    /**
     * Reads a line as a new string of exactly its characters (heap memory
     * taken for good: prefer {@link #readLine(char[])} in a loop without end).
     * The line is the bytes up to a line feed, which is not kept; a carriage
     * return is skipped; bytes beyond maxLength are read and dropped until the
     * line ends. An empty line costs no heap. The first call, and a call with
     * a larger maxLength than any before, also makes the class's line buffer
     * of maxLength characters, which later calls use again.
     *
     * @param maxLength the most characters kept, 0 or more
     * @return the line without its line feed
     * @throws NegativeArraySizeException when maxLength is negative
     */
    public static String readLine(int maxLength) {
        // One buffer serves every call: with no garbage collector a buffer
        // per call would stay on the heap for good, line after line.
        if (maxLength < 0)
            throw new NegativeArraySizeException();
        char[] buf = line;
        if (buf == null || buf.length < maxLength)
            line = buf = new char[maxLength];
        int n = readLine(buf, maxLength);
        return n == 0 ? "" : new String(buf, 0, n);
    }

    /**
     * Reads a decimal number on a line of its own: blanks around it are
     * skipped, a '-' or '+' may lead. Allocates nothing.
     *
     * @return the number
     * @throws NumberFormatException when the line holds no number, more than
     *         a number, or a number outside -32768 to 32767
     */
    public static int readInt() {
        // Blanks before the number are not stored and blanks after it only
        // counted, so a padded line fits the small buffer; the whole line is
        // read before a refusal, so the next read starts on the next line.
        int n = 0;
        boolean blankAfter = false;
        boolean refused = false;
        for (;;) {
            int b = read();
            if (b == '\n')
                break;
            if (b == '\r')
                continue;
            if (b == ' ') {
                blankAfter = n > 0;
                continue;
            }
            if (blankAfter || n == in.length)
                refused = true; // more than one number, or longer than any number
            else
                in[n++] = (char) b;
        }
        if (refused)
            throw new NumberFormatException();
        return parseInt(in, n);
    }

    /**
     * Reads the decimal number held by the first count characters of chars:
     * blanks around it are skipped, a '-' or '+' may lead. Allocates nothing
     * unless it throws.
     *
     * @param chars the characters
     * @param count how many of them to read
     * @return the number
     * @throws NumberFormatException when they hold no number, more than a
     *         number, or a number outside -32768 to 32767
     */
    public static int parseInt(char[] chars, int count) {
        int i = 0;
        while (i < count && chars[i] == ' ')
            i++;
        while (count > i && chars[count - 1] == ' ')
            count--;
        boolean negative = false;
        if (i < count && (chars[i] == '-' || chars[i] == '+')) {
            negative = chars[i] == '-';
            i++;
        }
        if (i >= count)
            throw new NumberFormatException();
        // Accumulate negatively so that -32768 is readable.
        int limit = negative ? Integer.MIN_VALUE : -Integer.MAX_VALUE;
        int result = 0;
        for (; i < count; i++) {
            int d = chars[i] - '0';
            if (d < 0 || d > 9 || result < limit / 10)
                throw new NumberFormatException();
            result *= 10;
            if (result < limit + d)
                throw new NumberFormatException();
            result -= d;
        }
        return negative ? result : -result;
    }

    /**
     * Writes one character.
     *
     * @param c the character
     */
    public static void write(char c) {
        out[0] = c;
        CPU.message(out, 1);
    }

    /**
     * Writes the first count characters of a buffer, as one message.
     *
     * @param chars the characters
     * @param count how many, 0 to chars.length
     * @throws ArrayIndexOutOfBoundsException when count is negative or above chars.length
     */
    public static void write(char[] chars, int count) {
        CPU.message(chars, count);
    }

    /**
     * Writes a text; null writes "null".
     *
     * @param s the text
     */
    public static void write(String s) {
        System.out.print(s);
    }

    /**
     * Writes a number in decimal.
     *
     * @param i the number
     */
    public static void write(int i) {
        System.out.print(i);
    }

    /**
     * Writes a text and a line feed.
     *
     * @param s the text
     */
    public static void writeLine(String s) {
        System.out.println(s);
    }
}
