import vorla.core.CPU;

// Waits for pin 3 to go high, then for it to go low again, printing each, and ends.
public class WaitPin3 {
    public static void main() {
        System.out.println("waiting for pin 3");
        while (!CPU.readPin(CPU.PIN3))
            CPU.delayMillis(1);
        System.out.println("pin 3 high");
        while (CPU.readPin(CPU.PIN3))
            CPU.delayMillis(1);
        System.out.println("pin 3 low");
    }
}
