import vorla.core.ADC;
import vorla.core.CPU;

// Reads a voltage on pin 4 with the ADC peripheral and prints it to the
// terminal whenever it changes, as a value from 0 (0 V) to 255 (5 V). The
// converter charges a capacitor through pin 5: wire pin 5 through a
// 100 kilohm resistor to pin 4, pin 4 through a 10 nF capacitor to ground,
// and the voltage through another 100 kilohm resistor to pin 4. On the
// virtual module, move pin 4's slider in the Pins window.
public class AdcRead {
    public static void main() {
        ADC adc = new ADC(CPU.PIN4, CPU.PIN5);
        System.out.println("Reading the voltage on pin 4");
        int last = -1;
        while (true) {
            int value = adc.value();
            if (value != last) {
                System.out.print("ADC: ");
                System.out.println(value);
                last = value;
            }
            CPU.delayMillis(100);
        }
    }
}
