import vorla.core.CPU;
import vorla.core.EEPROM;
import vorla.core.PWM;
import vorla.core.Timer;

// The module's own classes: timers, delays, pins, EEPROM, auxiliary RAM and carry.
public class Gadget {
    public static void main() {
        Timer.init();
        Timer t = new Timer();
        CPU.delay(500);
        int e = t.elapsed();
        System.out.println("delay 50 ms: " + (e >= 50 && e < 20000) + " " + t.timeout(40) + " " + t.timeout(30000));
        t.mark();
        CPU.delayMillis(30);
        System.out.println("delayMillis 30: " + (t.elapsed() >= 30));
        CPU.writePin(CPU.PIN3, CPU.HIGH);
        boolean a = CPU.readPin(CPU.PIN3);
        CPU.pinLow(CPU.PIN3);
        boolean b = CPU.readPin(CPU.PIN3);
        CPU.togglePin(CPU.PIN3);
        boolean c = CPU.readPin(CPU.PIN3);
        System.out.println("pin3 " + a + " " + b + " " + c);
        CPU.pulseOut(CPU.PIN4, 100, true);
        System.out.println("pin4 after pulse " + CPU.readPin(CPU.PIN4));
        int addr = EEPROM.LAST_ADDRESS - 10;
        for (int i = 0; i < 5; i++)
            EEPROM.eeWrite(addr + i, 250 + i);
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < 5; i++)
            sb.append(EEPROM.eeRead(addr + i)).append(' ');
        System.out.println("eeprom " + sb + EEPROM.eeWrite(0, 1) + " " + EEPROM.eeRead(-1));
        for (int i = 0; i < 4; i++)
            CPU.writeSRAM(i * 60, i * 77);
        System.out.println("sram " + CPU.readSRAM(0) + " " + CPU.readSRAM(60) + " " + CPU.readSRAM(120) + " " + CPU.readSRAM(180));
        int x = 0x7FFF;
        x = x + 1;
        boolean c1 = CPU.carry();
        int y = -1;
        y = y + 1;
        boolean c2 = CPU.carry();
        int z = 5;
        int six = 6; z = z - six;
        boolean c3 = CPU.carry();
        System.out.println("carry " + c1 + " " + c2 + " " + c3);
        PWM p = new PWM(CPU.PIN5, 10, 10);
        Timer w = new Timer();
        boolean sawHigh = false, sawLow = false;
        while (!(sawHigh && sawLow) && !w.timeout(2000)) {
            if (CPU.readPin(CPU.PIN5))
                sawHigh = true;
            else
                sawLow = true;
        }
        p.stop();
        System.out.println("pwm toggles " + sawHigh + " " + sawLow);
        try {
            CPU.writePin(16, true);
        } catch (IllegalArgumentException ex) {
            System.out.println("pin 16 refused");
        }
        System.out.println("latch " + (Timer.latch() >= 100));
    }
}
