import vorla.core.ADC;
import vorla.core.CPU;
import vorla.core.Callback;
import vorla.core.DAC;
import vorla.core.EEPROM;
import vorla.core.PWM;
import vorla.core.Terminal;
import vorla.core.Timer;
import vorla.core.Uart;

// Reaches every class of the library and every native method, so that a
// link of this program checks the whole library against the linker: native
// names, constants, opcodes and field layout.
public class LibraryTour {
    static int sink;

    static void strings() {
        String s = "Tour";
        String t = s.concat("!").toLowerCase().toUpperCase().trim().replace('!', '?');
        sink += s.length() + s.charAt(0) + s.indexOf('o') + s.indexOf("ur") + s.lastIndexOf('r');
        sink += s.compareTo(t) + (s.equals(t) ? 1 : 0) + (s.equalsIgnoreCase(t) ? 1 : 0);
        sink += (s.startsWith("T") ? 1 : 0) + (s.endsWith("r") ? 1 : 0) + s.hashCode();
        sink += s.substring(1).length() + s.substring(1, 2).length() + s.toCharArray().length;
        sink += new String(s.toCharArray(), 1, 2).length() + new String().length() + new String(s).length();
        sink += String.valueOf(3).length() + String.valueOf('c').length() + String.valueOf(true).length();
        sink += String.valueOf((Object) null).length() + String.valueOf(new char[2]).length();
        StringBuffer b = new StringBuffer("x").append(1).append('c').append(false).append((Object) s);
        b.append(new char[1]).insert(0, 'a').reverse().setCharAt(0, 'z');
        b.setLength(3);
        sink += b.length() + b.capacity() + b.charAt(0) + new StringBuffer(4).length();
        sink += Integer.parseInt("-12") + Integer.parseInt("7f", 16) + Integer.valueOf("5").intValue();
        sink += Integer.toString(-5).length() + Integer.toString(9, 2).length() + Integer.toHexString(255).length();
        sink += Integer.toBinaryString(5).length() + (new Integer(3).equals(new Integer(3)) ? 1 : 0);
        sink += Math.abs(-3) + Math.min(1, 2) + Math.max(1, 2) + Character.digit('7', 10);
        sink += Character.forDigit(3, 10) + (Character.isLetterOrDigit('a') ? 1 : 0) + (Character.isWhitespace(' ') ? 1 : 0);
        System.out.println(new Object());
        System.out.println(s);
        System.out.println(sink);
        System.out.println('c');
        System.out.println(true);
        System.out.println(new char[1]);
        System.out.print(1);
        System.out.println();
    }

    static void exceptions() {
        try {
            Throwable.throwVMException(Throwable.VM_ILLEGAL_ARGUMENT);
        } catch (IllegalArgumentException e) {
            sink += e.getMessage() == null ? 1 : 0;
        }
        Throwable[] all = {
            new Exception("e"), new RuntimeException(), new Error(), new VirtualMachineError(),
            new OutOfMemoryError(), new StackOverflowError(), new InternalError(), new NullPointerException(),
            new ArithmeticException(), new IndexOutOfBoundsException(), new ArrayIndexOutOfBoundsException(),
            new StringIndexOutOfBoundsException(), new NegativeArraySizeException(), new ClassCastException(),
            new IllegalStateException(), new NumberFormatException(), new UnsupportedOperationException()};
        sink += all.length + all[0].toString().length();
    }

    static void device() {
        CPU.writeRegister(100, 1);
        sink += CPU.readRegister(100);
        CPU.writeObject(new int[2], 4, 7);
        CPU.delay(1);
        CPU.message(new char[1], 1);
        sink += CPU.count(CPU.PIN1, 10, true) + CPU.rcTime(CPU.PIN2, 100, true) + CPU.pulseIn(CPU.PIN3, 100, false);
        CPU.pulseOut(CPU.PIN4, 10, true);
        sink += CPU.readPin(CPU.PIN5) ? 1 : 0;
        CPU.writePin(CPU.PIN6, CPU.HIGH);
        sink += CPU.shiftIn(CPU.PIN7, CPU.PIN8, CPU.SHIFT_MSB_PRE, 8);
        CPU.shiftOut(CPU.PIN7, CPU.PIN8, CPU.SHIFT_LSB_FIRST, 8, 0x5A);
        sink += CPU.carry() ? 1 : 0;
        CPU.uninstall(0);
        CPU.install(0);
        CPU.nap(0);
        CPU.setOutput(CPU.PIN9);
        CPU.setInput(CPU.PIN9);
        CPU.writeSRAM(1, CPU.readSRAM(1));
        CPU.delayMillis(5);
        CPU.pinHigh(CPU.PIN10);
        CPU.pinLow(CPU.PIN10);
        CPU.togglePin(CPU.PIN10);
        sink += EEPROM.eeRead(EEPROM.LAST_ADDRESS) + (EEPROM.eeWrite(EEPROM.LAST_ADDRESS, 1) ? 1 : 0);
        int tx = Uart.txInit(CPU.PIN11, 96);
        int rx = Uart.rxInit(CPU.PIN12, 96);
        Uart.send(tx, 65);
        sink += Uart.rxRead(rx) + Uart.receive(rx);
        Callback.returnTwo(1, 2);
        Timer.init();
        Timer t = new Timer();
        t.mark();
        sink += Timer.latch() + t.elapsed() + (t.timeout(5) ? 1 : 0);
        PWM p = new PWM(CPU.PIN13, 10, 10);
        p.update(20, 5);
        p.stop();
        p.start();
        sink += PWM.install(CPU.PIN13, 1, 1);
        PWM.updateInternal(0, 2, 2);
        DAC d = new DAC(CPU.PIN14, 128);
        d.update(64);
        d.stop();
        d.update(32);
        d.start();
        sink += DAC.install(CPU.PIN14, 1);
        ADC a = new ADC(CPU.PIN15, CPU.PIN0);
        sink += a.value() + ADC.install(CPU.PIN1, CPU.PIN2);
        a.stop();
        char[] line = new char[8];
        sink += Terminal.getByte() + Terminal.read() + Terminal.readLine(line) + Terminal.readLine(4).length() + Terminal.readInt();
        Terminal.write('x');
        Terminal.write(line, 2);
        sink += Terminal.parseInt(line, 2);
        Terminal.write("text");
        Terminal.write(12);
        Terminal.writeLine("line");
        sink += Terminal.NEWLINE;
    }

    public static void main() {
        strings();
        exceptions();
        device();
    }
}
