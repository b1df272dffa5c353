import vorla.core.CPU;

// Blinks an LED on pin 0: half a second on, half a second off, for ever.
// Wire the LED's anode through a 470 ohm resistor to pin 0, its cathode to
// ground.
public class Blink {
    static final int LED_PIN = CPU.PIN0;
    static final int HALF_PERIOD_MS = 500;

    public static void main() {
        System.out.println("Blinking the LED on pin 0");
        while (true) {
            CPU.writePin(LED_PIN, CPU.HIGH);
            CPU.delayMillis(HALF_PERIOD_MS);
            CPU.writePin(LED_PIN, CPU.LOW);
            CPU.delayMillis(HALF_PERIOD_MS);
        }
    }
}
