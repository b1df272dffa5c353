import vorla.core.CPU;
import vorla.core.Terminal;
import vorla.core.Timer;

// The vorla.core helpers on the virtual module: terminal reading and
// writing, delays measured with a Timer, pins. Its input and output are
// fixed by the test.
public class DeviceCheck {
    public static void main() {
        char[] line = new char[5];
        int n = Terminal.readLine(line);
        Terminal.write("line ");
        Terminal.write(n);
        Terminal.write(' ');
        System.out.println(new String(line, 0, n));
        int number = Terminal.readInt();
        Terminal.writeLine("number " + number + " doubled " + (number * 2));
        Terminal.write((char) Terminal.read());
        Terminal.write(Terminal.NEWLINE);
        String rest = Terminal.readLine(10);
        System.out.println("rest [" + rest + "]");
        try {
            Terminal.readInt();
        } catch (NumberFormatException e) {
            System.out.println("not a number");
        }
        char[] digits = {' ', '-', '3', '2', '7', '6', '8', ' '};
        System.out.println("parsed " + Terminal.parseInt(digits, digits.length));
        digits[6] = '9';
        try {
            Terminal.parseInt(digits, digits.length);
        } catch (NumberFormatException e) {
            System.out.println("too small");
        }
        Terminal.write(digits, 3);
        Terminal.write(Terminal.NEWLINE);

        Timer t = new Timer();
        CPU.delayMillis(250);
        int elapsed = t.elapsed();
        System.out.println("delay 250: " + (elapsed >= 250 && elapsed < 260) + " timeout " + t.timeout(200));
        t.mark();
        System.out.println("after mark: " + t.timeout(200));
        CPU.delayMillis(4500);
        System.out.println("delay 4500: " + (t.elapsed() >= 4500 && t.elapsed() < 4520));

        CPU.pinHigh(CPU.PIN3);
        boolean high = CPU.readPin(CPU.PIN3);
        CPU.togglePin(CPU.PIN3);
        System.out.println("pin " + high + " " + CPU.readPin(CPU.PIN3));
    }
}
