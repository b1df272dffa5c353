import vorla.core.CPU;
import vorla.core.Uart;

// Uart.send on slot numbers outside the six, such as the -1 of a txInit that
// found no free slot, and on a slot txInit returned. Register 240, where
// slot -1's register 0 would wrap to, holds 7 throughout.
public class UartSlots {
    public static void main() {
        CPU.writeRegister(240, 7);
        int[] slots = {-1, 6, -32768, 32767};
        for (int i = 0; i < slots.length; i++) {
            try {
                Uart.send(slots[i], 65);
                System.out.println("sent on " + slots[i]);
            } catch (IllegalArgumentException e) {
                System.out.println("refused " + slots[i]);
            }
        }
        System.out.println("register 240: " + CPU.readRegister(240));
        int tx = Uart.txInit(0, 96);
        Uart.send(tx, 65);
        System.out.println("sent on " + tx + ", queued " + CPU.readRegister(tx * 16 + 1));
    }
}
