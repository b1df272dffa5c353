import vorla.core.CPU;

// Prints three series for the Plotter (Debug menu, or the terminal window's
// tool bar): a slow sine from a table, a counter and a square wave, as one
// line of name:value pairs every 20 ms, 256 lines in all. Each line is
// printed in pieces that allocate nothing: the module has no garbage
// collector, and a line built with + would take heap memory every time.
public class Waves {
    // One period of a sine of amplitude 1000 in 32 steps.
    static final int[] SINE = {
        0, 195, 383, 556, 707, 831, 924, 981, 1000, 981, 924, 831, 707, 556, 383, 195,
        0, -195, -383, -556, -707, -831, -924, -981, -1000, -981, -924, -831, -707, -556, -383, -195
    };
    static final int LINES = 256;
    static final int STEP_MS = 20;
    // The sine moves one step every second line; the square wave flips every 8 lines.
    static final int SINE_EVERY = 2;
    static final int SQUARE_HALF = 8;
    static final int SQUARE_HIGH = 500;

    public static void main() {
        for (int i = 0; i < LINES; i++) {
            int sine = SINE[(i / SINE_EVERY) % SINE.length];
            int square = (i / SQUARE_HALF) % 2 == 0 ? SQUARE_HIGH : -SQUARE_HIGH;
            System.out.print("sine:");
            System.out.print(sine);
            System.out.print(" count:");
            System.out.print(i);
            System.out.print(" square:");
            System.out.println(square);
            CPU.delayMillis(STEP_MS);
        }
    }
}
