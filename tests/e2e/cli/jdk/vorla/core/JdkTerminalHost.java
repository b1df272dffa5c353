package vorla.core;

// What the module's terminal natives do, on the JDK: input from standard input,
// output to standard output. The library's own Terminal class is compiled
// against it with its natives redirected here.
final class JdkTerminalHost {
    private static int emptyPolls = 0;

    private JdkTerminalHost() {
    }

    static int getByte() {
        try {
            return System.in.read();
        } catch (java.io.IOException e) {
            return -1;
        }
    }

    static void message(char[] chars, int count) {
        System.out.print(new String(chars, 0, count));
    }

    // Called between empty polls: at the end of the input nothing more will come.
    static void delay(int time) {
        if (++emptyPolls > 1000)
            throw new IllegalStateException("the program waits for input that never comes");
    }
}
