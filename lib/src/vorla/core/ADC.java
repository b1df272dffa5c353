package vorla.core;

/**
 * An analogue-to-digital converter built from two pins: a virtual
 * peripheral that balances the voltage on an input pin (through a
 * capacitor) by pulsing an output pin, and keeps the latest measurement in
 * register 0 of its slot: 0 for 0 V up to 255 for the supply voltage, updated
 * about every 2 ms.
 */
public class ADC {
    private int slot;

    /**
     * Starts an ADC.
     *
     * @param inPin  the measuring input pin, 0 to 15
     * @param outPin the feedback output pin, 0 to 15
     * @throws IllegalStateException when all peripheral slots are in use
     */
    public ADC(int inPin, int outPin) {
        slot = install(inPin, outPin);
        if (slot < 0)
            throw new IllegalStateException();
    }

    /**
     * Starts an ADC peripheral (native 44). inPin becomes an input, outPin an
     * output. Its latest sample is read with {@code CPU.readRegister(slot * 16)}.
     *
     * @param inPin  the measuring input pin, 0 to 15
     * @param outPin the feedback output pin, 0 to 15, not inPin (the same pin
     *               raises IllegalArgumentException)
     * @return the slot, 0 to 5, or -1 when no slot is free
     */
    public static native int install(int inPin, int outPin);

    /**
     * @return the latest measurement, 0 to 255 (0 once stopped)
     */
    public int value() {
        return slot >= 0 ? CPU.readRegister(slot * 16) : 0;
    }

    /** Stops the converter and frees its slot. */
    public void stop() {
        if (slot >= 0) {
            CPU.uninstall(slot);
            slot = -1;
        }
    }
}
