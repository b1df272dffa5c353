import vorla.core.CPU;
import vorla.core.PWM;

// A PWM output given new times within a period, stopped before that period ends and started
// again in its slot.
public class PwmRestartInSlot {
    public static void main() {
        int slot = PWM.install(CPU.PIN6, 50, 150);
        CPU.delayMillis(1);
        PWM.updateInternal(slot, 150, 50);
        CPU.uninstall(slot);
        CPU.install(slot);
        CPU.delayMillis(10);
        System.out.println("done");
    }
}
