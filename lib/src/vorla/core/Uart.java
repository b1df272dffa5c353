package vorla.core;

/**
 * Virtual UARTs: asynchronous serial lines on I/O pins, 8 data bits, no
 * parity, 1 stop bit, idle high. Each direction is a virtual peripheral in
 * one of the CPU's slots (see {@link CPU}), with a 16-byte queue, and runs in
 * the background.
 *
 * <p>The natives start a UART and read received bytes; a transmit UART sends
 * the bytes written to its slot's register 0 ({@link #send} does that).
 * Speeds are given in hundreds of bits per second: 96 for 9600, 288 for 28800.
 */
public final class Uart {
    private Uart() {
    }

    /**
     * Starts a transmit UART on a pin (native 31); the pin becomes an output
     * at the idle level (high).
     *
     * @param pin  the pin, 0 to 15
     * @param baud the speed in hundreds of bits per second, 3 to 1152;
     *             another value raises IllegalArgumentException
     * @return the slot, 0 to 5, or -1 when no slot is free
     */
    public static native int txInit(int pin, int baud);

    /**
     * Starts a receive UART on a pin (native 32); the pin becomes an input.
     * Bytes that arrive while the 16-byte queue is full are lost.
     *
     * @param pin  the pin, 0 to 15
     * @param baud the speed in hundreds of bits per second, 3 to 1152;
     *             another value raises IllegalArgumentException
     * @return the slot, 0 to 5, or -1 when no slot is free
     */
    public static native int rxInit(int pin, int baud);

    /**
     * Takes the oldest received byte from a receive UART (native 33).
     *
     * @param slot the slot returned by {@link #rxInit}
     * @return the byte, 0 to 255, or -1 when none is waiting
     * @throws IllegalArgumentException when the slot is not 0 to 5 or holds
     *         no receive UART
     */
    public static native int rxRead(int slot);

    /**
     * Queues a byte on a transmit UART, waiting while its queue is full.
     *
     * @param slot the slot returned by {@link #txInit}
     * @param b    the byte; only its low 8 bits are used
     * @throws IllegalArgumentException when the slot is not 0 to 5 (such as
     *         the -1 of a txInit that found no free slot)
     */
    public static void send(int slot, int b) {
        // Register 0 of slot s is address s × 16; any other slot number
        // would land on a general register and change it unseen.
        if (slot < 0 || slot >= CPU.SLOT_COUNT)
            throw new IllegalArgumentException();
        CPU.writeRegister(slot * 16, b);
    }

    /**
     * Waits for a byte from a receive UART.
     *
     * @param slot the slot returned by {@link #rxInit}
     * @return the byte, 0 to 255
     */
    public static int receive(int slot) {
        int b;
        while ((b = rxRead(slot)) < 0)
            CPU.delay(1);
        return b;
    }
}
