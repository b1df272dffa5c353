import vorla.core.ADC;
import vorla.core.CPU;

// Waits until the ADC on pin 4 reads something other than 0, prints it and ends.
public class AdcOnce {
    public static void main() {
        ADC adc = new ADC(CPU.PIN4, CPU.PIN5);
        int value = adc.value();
        while (value == 0) {
            CPU.delayMillis(5);
            value = adc.value();
        }
        System.out.println(value);
    }
}
