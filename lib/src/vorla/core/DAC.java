package vorla.core;

/**
 * A one-pin digital-to-analogue converter: a virtual peripheral that drives
 * a pin with a fast pulse train whose average level is value / 256 of the
 * supply (filter it with a resistor and a capacitor).
 */
public class DAC {
    private int pin;
    private int value;
    private int slot = -1;

    /**
     * Starts a DAC output on a pin.
     *
     * @param pin   the pin, 0 to 15
     * @param value the level, 0 to 255
     * @throws IllegalStateException when all peripheral slots are in use
     */
    public DAC(int pin, int value) {
        this.pin = pin;
        this.value = value;
        start();
    }

    /**
     * Starts a DAC peripheral (native 42). The pin becomes an output.
     *
     * @param pin   the pin, 0 to 15
     * @param value the level, 0 to 255; only its low 8 bits are used
     * @return the slot, 0 to 5, or -1 when no slot is free
     */
    public static native int install(int pin, int value);

    /**
     * Changes the level: a running output is installed again with it
     * (possibly in another slot), a stopped one only keeps it for start().
     *
     * @param value the new level, 0 to 255
     * @throws IllegalStateException when the output runs and no slot is free
     */
    public void update(int value) {
        this.value = value;
        if (slot < 0)
            return;
        CPU.uninstall(slot);
        slot = -1;
        start();
    }

    /**
     * Starts the output again after {@link #stop()}, at the last level
     * given (nothing when running).
     *
     * @throws IllegalStateException when all peripheral slots are in use
     */
    public void start() {
        if (slot >= 0)
            return;
        slot = install(pin, value);
        if (slot < 0)
            throw new IllegalStateException();
    }

    /** Stops the output and frees its slot. */
    public void stop() {
        if (slot >= 0) {
            CPU.uninstall(slot);
            slot = -1;
        }
    }
}
