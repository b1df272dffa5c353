package java.lang;

import java.io.PrintStream;

/**
 * The standard output of a program: its text goes to the IDE's terminal
 * window through {@link vorla.core.CPU#message(char[], int)}.
 */
public final class System {
    /** The program's standard output, shown in the IDE's terminal window. */
    public static final PrintStream out = new PrintStream();

    private System() {
    }
}
