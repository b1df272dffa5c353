import vorla.core.CPU;
import vorla.core.DAC;
import vorla.core.PWM;

// A DAC and a PWM output stopped, given new values, started again and given new values while running,
// 10 ms apart.
public class UpdateAfterStop {
    public static void main() {
        DAC dac = new DAC(CPU.PIN4, 128);
        PWM pwm = new PWM(CPU.PIN6, 50, 150);
        CPU.delayMillis(10);
        dac.stop();
        pwm.stop();
        dac.update(64);
        pwm.update(150, 50);
        CPU.delayMillis(10);
        dac.start();
        pwm.start();
        CPU.delayMillis(10);
        dac.update(32);
        pwm.update(100, 100);
        CPU.delayMillis(10);
        System.out.println("done");
    }
}
