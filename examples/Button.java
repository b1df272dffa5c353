import vorla.core.CPU;

// Lights an LED on pin 0 while a push button on pin 3 is pressed.
// Wire the button from pin 3 to +5 V with a 10 kilohm resistor from pin 3 to
// ground, so the pin reads low until the button is pressed; the LED as in
// Blink. On the virtual module, press pin 3's button in the Pins window.
public class Button {
    static final int BUTTON_PIN = CPU.PIN3;
    static final int LED_PIN = CPU.PIN0;

    public static void main() {
        System.out.println("Press the button on pin 3");
        boolean lit = false;
        CPU.writePin(LED_PIN, CPU.LOW);
        while (true) {
            boolean pressed = CPU.readPin(BUTTON_PIN);
            if (pressed != lit) {
                CPU.writePin(LED_PIN, pressed);
                System.out.println(pressed ? "Button pressed" : "Button released");
                lit = pressed;
            }
            CPU.delayMillis(10);
        }
    }
}
