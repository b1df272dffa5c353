import vorla.core.Terminal;

// Reads numbers typed one a line until "end", refusing what is no 16-bit number, and keeps a running tally.
public class Tally {
    public static void main() {
        int count = 0, sum = 0, min = Integer.MAX_VALUE, max = Integer.MIN_VALUE, refused = 0;
        char[] line = new char[16];
        Terminal.writeLine("numbers, one a line; end with a line 'end'");
        for (;;) {
            int n = Terminal.readLine(line);
            if (n == 3 && line[0] == 'e' && line[1] == 'n' && line[2] == 'd') break;
            if (n < 0) break;
            try {
                int v = Terminal.parseInt(line, n);
                count++;
                sum = (short) (sum + v);
                if (v < min) min = v;
                if (v > max) max = v;
                Terminal.write("ok ");
                Terminal.write(v);
                Terminal.write('\n');
            } catch (NumberFormatException e) {
                refused++;
                Terminal.write("refused [");
                Terminal.write(line, n);
                Terminal.writeLine("]");
            }
        }
        Terminal.writeLine("count " + count + " sum " + sum + " min " + min + " max " + max + " refused " + refused);
        Terminal.write("next: ");
        try {
            int v = Terminal.readInt();
            Terminal.writeLine("read " + v);
        } catch (NumberFormatException e) {
            Terminal.writeLine("no number");
        }
        Terminal.writeLine("last " + Terminal.readInt());
    }
}
