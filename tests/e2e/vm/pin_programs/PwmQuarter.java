import vorla.core.CPU;
import vorla.core.PWM;

// A PWM output on pin 6, high a quarter of each 2 ms period, then three quarters after 50 ms.
public class PwmQuarter {
    public static void main() {
        PWM pwm = new PWM(CPU.PIN6, 50, 150);
        CPU.delayMillis(50);
        pwm.update(150, 50);
        CPU.delayMillis(50);
        System.out.println("done");
    }
}
