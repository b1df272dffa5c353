package vorla.core;

// The terminal as a program sees it, on the JDK: bytes come from standard input.
public final class Terminal {
    public static final char NEWLINE = '\n';

    private Terminal() {
    }

    public static int getByte() {
        try {
            return System.in.read();
        } catch (java.io.IOException e) {
            return -1;
        }
    }

    public static int read() {
        int b = getByte();
        if (b < 0)
            throw new IllegalStateException("the input ended");
        return b;
    }

    public static int readLine(char[] buf) {
        int n = 0;
        for (;;) {
            int b = read();
            if (b == '\n')
                return n;
            if (b == '\r')
                continue;
            if (n < buf.length)
                buf[n++] = (char) b;
        }
    }
}
