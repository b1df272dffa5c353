import vorla.core.CPU;
import vorla.core.PWM;

// Fades an LED on pin 1 up and down with a PWM output: a period of 1 ms
// (100 units of 10 microseconds) whose high part grows from 0 to 100 and
// shrinks again, one step every 20 ms. The LED is wired as in Blink, on pin 1.
public class Fade {
    static final int LED_PIN = CPU.PIN1;
    static final int PERIOD = 100;
    static final int STEP = 5;

    public static void main() {
        System.out.println("Fading the LED on pin 1");
        PWM pwm = new PWM(LED_PIN, 0, PERIOD);
        int high = 0;
        int step = STEP;
        while (true) {
            pwm.update(high, PERIOD - high);
            CPU.delayMillis(20);
            high += step;
            if (high >= PERIOD || high <= 0)
                step = -step;
        }
    }
}
