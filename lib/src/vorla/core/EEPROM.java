package vorla.core;

/**
 * The module's EEPROM: 32768 bytes that keep their contents without power.
 * The downloaded program image occupies the bytes from address 0 up to its
 * size; a program may keep its own data in the bytes after it.
 */
public final class EEPROM {
    /** The highest EEPROM address. */
    public static final int LAST_ADDRESS = 32767;

    private EEPROM() {
    }

    /**
     * Reads an EEPROM byte (native 27).
     *
     * @param address 0 to 32767
     * @return the byte, 0 to 255, or -1 when address is negative
     */
    public static native int eeRead(int address);

    /**
     * Writes an EEPROM byte (native 29) and waits until it is stored
     * (about 5 ms).
     *
     * @param address 0 to 32767, not inside the program image
     * @param value   the byte; only its low 8 bits are used
     * @return true when written; false when address is negative or lies
     *         inside the program image (which is never overwritten)
     */
    public static native boolean eeWrite(int address, int value);
}
