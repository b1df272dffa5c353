package vorla.core;

/**
 * The module's processor: its sixteen I/O pins, timing, the peripheral
 * registers and slots, the auxiliary RAM and the text channel to the IDE.
 *
 * <p>Conventions of every native method here:
 * <ul>
 * <li>An int is a 16-bit word (-32768 to 32767).</li>
 * <li>Pins are numbered 0 to 15 ({@link #PIN0} to {@link #PIN15}). A pin is
 *     an input after reset. A pin number outside 0 to 15 raises
 *     IllegalArgumentException (fault code
 *     {@code Throwable.VM_ILLEGAL_ARGUMENT}).</li>
 * <li>A pin level is a boolean: true is high, false is low.</li>
 * <li>The pulse methods ({@link #pulseIn}, {@link #pulseOut},
 *     {@link #rcTime}) count time in units of 10 microseconds.</li>
 * <li>The module has six peripheral slots, 0 to 5. Installing a virtual
 *     peripheral ({@link PWM#install}, {@link DAC#install},
 *     {@link ADC#install}, {@link Uart#txInit}, {@link Uart#rxInit}) starts
 *     it in the lowest free slot and returns the slot number, or -1 when all
 *     six are in use. Installed peripherals run in the background while the
 *     program goes on.</li>
 * <li>Register file: 256 byte registers, addresses 0 to 255. Slot s owns
 *     addresses s × 16 to s × 16 + 15 (0 to 95 in all), whose meaning depends
 *     on the peripheral in the slot (see {@link #readRegister}); addresses
 *     96 to 255 are general registers that read back the last value written
 *     (0 after reset).</li>
 * <li>A native that this module (or the virtual module) cannot carry out
 *     raises UnsupportedOperationException (fault code
 *     {@code Throwable.VM_UNSUPPORTED_NATIVE}).</li>
 * </ul>
 */
public final class CPU {
    /** Pin numbers. */
    public static final int PIN0 = 0, PIN1 = 1, PIN2 = 2, PIN3 = 3, PIN4 = 4, PIN5 = 5, PIN6 = 6, PIN7 = 7,
            PIN8 = 8, PIN9 = 9, PIN10 = 10, PIN11 = 11, PIN12 = 12, PIN13 = 13, PIN14 = 14, PIN15 = 15;
    /** Number of I/O pins. */
    public static final int PIN_COUNT = 16;
    /** Number of peripheral slots. */
    public static final int SLOT_COUNT = 6;
    /** Pin levels, for readability. */
    public static final boolean HIGH = true, LOW = false;

    /** {@link #shiftIn} mode: most significant bit first, data sampled before the clock pulse. */
    public static final int SHIFT_MSB_PRE = 0;
    /** {@link #shiftIn} mode: least significant bit first, data sampled before the clock pulse. */
    public static final int SHIFT_LSB_PRE = 1;
    /** {@link #shiftIn} mode: most significant bit first, data sampled after the clock pulse. */
    public static final int SHIFT_MSB_POST = 2;
    /** {@link #shiftIn} mode: least significant bit first, data sampled after the clock pulse. */
    public static final int SHIFT_LSB_POST = 3;
    /** {@link #shiftOut} mode: most significant bit first. */
    public static final int SHIFT_MSB_FIRST = 0;
    /** {@link #shiftOut} mode: least significant bit first. */
    public static final int SHIFT_LSB_FIRST = 1;

    private CPU() {
    }

    /**
     * Writes a byte into a register (native 0).
     *
     * @param address register address; only its low 8 bits are used (0 to 255)
     * @param value   the byte written; only its low 8 bits are used. For a
     *                transmit UART's register 0 (address slot × 16) this
     *                queues the byte for sending, waiting while its 16-byte
     *                queue is full. Writes to a register of an empty slot, or
     *                to one without a function, are ignored.
     */
    public static native void writeRegister(int address, int value);

    /**
     * Reads a register, a byte 0 to 255 (native 1).
     *
     * <p>Slot registers: for an ADC, register 0 (address slot × 16) is its
     * latest sample, 0 to 255; for a transmit UART, register 1 is the number
     * of bytes still queued; for a receive UART, register 1 is the number of
     * received bytes waiting to be read with {@link Uart#rxRead}. Every other
     * slot register reads 0.
     *
     * @param address register address; only its low 8 bits are used (0 to 255)
     * @return the register's value, 0 to 255
     */
    public static native int readRegister(int address);

    /**
     * Writes a 16-bit word into the memory of an object (native 2): the word
     * at byte address (reference of obj) + offset receives value, big-endian.
     * Offset 2 is the object's first field word (an object begins with a
     * 2-byte header), 4 its second, and so on; for an array, offset 4 is its
     * first element.
     *
     * @param obj    the object; null raises NullPointerException
     * @param offset byte offset from the start of the object, 0 or more and even
     * @param value  the word written
     * @throws IllegalArgumentException when offset is negative or odd, or the
     *         word would lie outside the module's memory
     */
    public static native void writeObject(Object obj, int offset, int value);

    /**
     * Waits time × 100 microseconds (native 3). The program does nothing
     * else meanwhile; installed peripherals go on running.
     *
     * @param time the wait in units of 100 microseconds (10 = 1 ms, 32767 =
     *             3.2767 s); 0 or less returns at once
     */
    public static native void delay(int time);

    /**
     * Sends text to the IDE's terminal window (native 4): the first length
     * characters of data, as one text message. Character 0 ends the text the
     * terminal shows; characters 10 (line feed) and 13 (carriage return) and
     * the terminal's other control codes act on its screen.
     *
     * @param data   the characters; null raises NullPointerException
     * @param length how many are sent, 0 to data.length; 0 sends nothing
     * @throws ArrayIndexOutOfBoundsException when length is negative or
     *         above data.length
     */
    public static native void message(char[] data, int length);

    /**
     * Counts the transitions of an input pin during a time (native 6). The
     * pin is made an input.
     *
     * @param pin  the pin, 0 to 15
     * @param time how long to count, in milliseconds; 0 or less counts nothing
     * @param edge true counts low-to-high transitions, false high-to-low ones
     * @return the number of transitions seen (at most 32767)
     */
    public static native int count(int pin, int time, boolean edge);

    /**
     * Measures how long an input pin takes to reach a level (native 7), as
     * for the charge time of a resistor-capacitor pair. The pin is made an
     * input.
     *
     * @param pin     the pin, 0 to 15
     * @param timeout the longest wait, in units of 10 microseconds
     * @param level   the level waited for
     * @return the time until the pin read level, in units of 10 microseconds
     *         (0 when it already read level), or -1 when timeout passed first
     */
    public static native int rcTime(int pin, int timeout, boolean level);

    /**
     * Measures the length of a pulse on an input pin (native 8): waits for
     * the pin to reach level, then measures how long it stays there. The pin
     * is made an input.
     *
     * @param pin     the pin, 0 to 15
     * @param timeout the longest wait for the pulse to begin and, again, for
     *                it to end, in units of 10 microseconds
     * @param level   the level of the pulse (true: a high pulse)
     * @return the pulse length in units of 10 microseconds, or 0 when a wait
     *         ran out
     */
    public static native int pulseIn(int pin, int timeout, boolean level);

    /**
     * Sends a pulse on a pin (native 9): the pin becomes an output at level
     * for length units, then goes to the opposite level and stays an output.
     *
     * @param pin    the pin, 0 to 15
     * @param length the pulse length in units of 10 microseconds; 0 or less
     *               only sets the pin to the opposite level
     * @param level  the level of the pulse
     */
    public static native void pulseOut(int pin, int length, boolean level);

    /**
     * Reads the level of a pin, true for high (native 10). The pin's
     * direction is not changed: an output reads the level it drives.
     *
     * @param pin the pin, 0 to 15
     * @return true when the pin is high
     */
    public static native boolean readPin(int pin);

    /**
     * Drives a pin (native 11): the pin becomes an output at the level.
     *
     * @param pin   the pin, 0 to 15
     * @param value true drives it high, false low
     */
    public static native void writePin(int pin, boolean value);

    /**
     * Clocks bits in from a synchronous serial device (native 12). The clock
     * pin becomes an output and is pulsed high once per bit (about 10
     * microseconds high); the data pin becomes an input.
     *
     * @param dataPin  the data pin, 0 to 15
     * @param clockPin the clock pin, 0 to 15
     * @param mode     {@link #SHIFT_MSB_PRE}, {@link #SHIFT_LSB_PRE},
     *                 {@link #SHIFT_MSB_POST} or {@link #SHIFT_LSB_POST};
     *                 another value raises IllegalArgumentException
     * @param bits     number of bits, 1 to 16; another value raises
     *                 IllegalArgumentException
     * @return the bits read, in the low bits of the result (a high data level
     *         is a 1 bit)
     */
    public static native int shiftIn(int dataPin, int clockPin, int mode, int bits);

    /**
     * Clocks bits out to a synchronous serial device (native 13). Both pins
     * become outputs; for each bit the data pin is set, then the clock pin is
     * pulsed high (about 10 microseconds).
     *
     * @param dataPin  the data pin, 0 to 15
     * @param clockPin the clock pin, 0 to 15
     * @param mode     {@link #SHIFT_MSB_FIRST} or {@link #SHIFT_LSB_FIRST};
     *                 another value raises IllegalArgumentException
     * @param bits     number of bits sent from the low bits of data, 1 to 16;
     *                 another value raises IllegalArgumentException
     * @param data     the bits
     */
    public static native void shiftOut(int dataPin, int clockPin, int mode, int bits, int data);

    /**
     * The carry of the most recent integer addition or subtraction (native
     * 14): true when the last iadd, iinc or isub the program executed carried
     * out of (or, for a subtraction, borrowed into) bit 15, taking its 16-bit
     * operands as unsigned. False before the first one. Lets a program do
     * arithmetic wider than 16 bits.
     *
     * @return the carry
     */
    public static native boolean carry();

    /**
     * Stops the virtual peripheral in a slot and frees the slot (native 16).
     * The slot remembers the stopped peripheral's kind and settings until
     * another peripheral is installed in it, so {@link #install(int)} can
     * start it again. An empty slot is left as it is.
     *
     * @param slot the slot, 0 to 5; another value raises IllegalArgumentException
     */
    public static native void uninstall(int slot);

    /**
     * Starts again, with its settings, the peripheral last stopped in a slot
     * with {@link #uninstall(int)} (native 17), when the slot is still free.
     * Does nothing when the slot is in use or never held a peripheral.
     *
     * @param slot the slot, 0 to 5; another value raises IllegalArgumentException
     */
    public static native void install(int slot);

    /**
     * Sleeps in low-power mode (native 18) for about 18 × 2^period
     * milliseconds (period 0: 18 ms, 7: 2.3 s). Pins keep their state;
     * peripherals stop during the nap and go on afterwards.
     *
     * @param period 0 to 7; another value raises IllegalArgumentException
     */
    public static native void nap(int period);

    /**
     * Makes a pin an output (native 19), keeping the level it last drove
     * (low after reset).
     *
     * @param pin the pin, 0 to 15
     */
    public static native void setOutput(int pin);

    /**
     * Makes a pin an input (native 21).
     *
     * @param pin the pin, 0 to 15
     */
    public static native void setInput(int pin);

    /**
     * Reads a byte of the auxiliary RAM (native 23): 256 bytes outside the
     * program's memory, kept across resets and cleared at power-up.
     *
     * @param address 0 to 255; only its low 8 bits are used
     * @return the byte, 0 to 255
     */
    public static native int readSRAM(int address);

    /**
     * Writes a byte of the auxiliary RAM (native 25).
     *
     * @param address 0 to 255; only its low 8 bits are used
     * @param value   the byte; only its low 8 bits are used
     */
    public static native void writeSRAM(int address, int value);

    // Java-level helpers built on the natives above.

    /**
     * Waits a number of milliseconds.
     *
     * @param ms the wait; 0 or less returns at once
     */
    public static void delayMillis(int ms) {
        while (ms > 3000) {
            delay(30000);
            ms -= 3000;
        }
        if (ms > 0)
            delay(ms * 10);
    }

    /**
     * Drives a pin high (it becomes an output).
     *
     * @param pin the pin, 0 to 15
     */
    public static void pinHigh(int pin) {
        writePin(pin, true);
    }

    /**
     * Drives a pin low (it becomes an output).
     *
     * @param pin the pin, 0 to 15
     */
    public static void pinLow(int pin) {
        writePin(pin, false);
    }

    /**
     * Drives a pin to the opposite of its present level (it becomes an output).
     *
     * @param pin the pin, 0 to 15
     */
    public static void togglePin(int pin) {
        writePin(pin, !readPin(pin));
    }
}
