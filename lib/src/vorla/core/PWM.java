package vorla.core;

/**
 * A pulse-width modulated output: a virtual peripheral that drives a pin
 * high for highTime and low for lowTime, over and over, in the background.
 * Times are in units of 10 microseconds.
 */
public class PWM {
    private int pin;
    private int highTime;
    private int lowTime;
    private int slot = -1;

    /**
     * Starts a PWM output on a pin.
     *
     * @param pin      the pin, 0 to 15
     * @param highTime high part of each period, 0 to 32767 units of 10 µs
     * @param lowTime  low part of each period, 0 to 32767 units of 10 µs
     * @throws IllegalStateException when all peripheral slots are in use
     */
    public PWM(int pin, int highTime, int lowTime) {
        this.pin = pin;
        this.highTime = highTime;
        this.lowTime = lowTime;
        start();
    }

    /**
     * Starts a PWM peripheral (native 38). The pin becomes an output. With
     * highTime 0 the pin stays low, with lowTime 0 high.
     *
     * @param pin      the pin, 0 to 15
     * @param highTime high part of each period, in units of 10 µs; negative raises IllegalArgumentException
     * @param lowTime  low part of each period, in units of 10 µs; negative raises IllegalArgumentException
     * @return the slot, 0 to 5, or -1 when no slot is free
     */
    public static native int install(int pin, int highTime, int lowTime);

    /**
     * Changes the times of a running PWM peripheral (native 40); the new
     * times apply from its next period.
     *
     * @param slot     the slot returned by {@link #install}
     * @param highTime the new high time, in units of 10 µs
     * @param lowTime  the new low time, in units of 10 µs
     * @throws IllegalArgumentException when the slot is not 0 to 5 or holds
     *         no PWM peripheral, or a time is negative
     */
    public static native void updateInternal(int slot, int highTime, int lowTime);

    /**
     * Changes the high and low times: a running output takes them from its
     * next period, a stopped one only keeps them for start().
     *
     * @param highTime the new high time, in units of 10 µs
     * @param lowTime  the new low time, in units of 10 µs
     */
    public void update(int highTime, int lowTime) {
        this.highTime = highTime;
        this.lowTime = lowTime;
        if (slot >= 0)
            updateInternal(slot, highTime, lowTime);
    }

    /**
     * Starts the output again after {@link #stop()} (nothing when running).
     *
     * @throws IllegalStateException when all peripheral slots are in use
     */
    public void start() {
        if (slot >= 0)
            return;
        slot = install(pin, highTime, lowTime);
        if (slot < 0)
            throw new IllegalStateException();
    }

    /** Stops the output and frees its slot; the pin keeps its last level. */
    public void stop() {
        if (slot >= 0) {
            CPU.uninstall(slot);
            slot = -1;
        }
    }
}
