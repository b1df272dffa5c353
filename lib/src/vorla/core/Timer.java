package vorla.core;

/**
 * Time measurement on the module's free-running millisecond counter. The
 * counter is a 16-bit word that counts up by one every millisecond from
 * reset and wraps from 32767 to -32768; differences of two readings are
 * right for spans up to 32767 ms.
 *
 * <p>A Timer object remembers a start reading: {@link #mark()},
 * {@link #elapsed()} and {@link #timeout(int)} measure from it.
 */
public class Timer {
    private int start;

    /** Creates a timer that starts now. */
    public Timer() {
        start = latch();
    }

    /**
     * Sets the shared millisecond counter to 0 (native 35). Every Timer
     * object measures from the same counter, so this disturbs their spans.
     */
    public static native void init();

    /**
     * Reads the shared millisecond counter (native 36).
     *
     * @return the milliseconds since reset or the last {@link #init()},
     *         modulo 65536 as a 16-bit word
     */
    public static native int latch();

    /** Restarts this timer now. */
    public void mark() {
        start = latch();
    }

    /**
     * @return the milliseconds since this timer started (0 to 32767, wrapping beyond)
     */
    public int elapsed() {
        return latch() - start;
    }

    /**
     * @param ms a span in milliseconds, 0 to 32767
     * @return true when at least ms milliseconds have passed since this timer started
     */
    public boolean timeout(int ms) {
        return elapsed() >= ms;
    }
}
