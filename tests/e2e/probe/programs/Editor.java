import vorla.core.Terminal;

// A line editor over raw typed bytes: backspace, a kill-line key, upper-casing and a word count.
public class Editor {
    static char[] line = new char[24];
    static int len;
    static boolean upper;

    static void key(int b) {
        switch (b) {
        case 8:
        case 127:
            if (len > 0) len--;
            break;
        case 21: // ctrl-U
            len = 0;
            break;
        case 1: // ctrl-A toggles upper case
            upper = !upper;
            break;
        default:
            if (b < 32) break;
            char c = (char) b;
            if (upper) c = Character.toUpperCase(c);
            if (len < line.length) line[len++] = c;
        }
    }

    static int words() {
        int n = 0;
        boolean in = false;
        for (int i = 0; i < len; i++) {
            boolean letter = line[i] != ' ';
            if (letter && !in) n++;
            in = letter;
        }
        return n;
    }

    public static void main() {
        int lines = 0;
        for (;;) {
            int b = Terminal.read();
            if (b == '\r') continue;
            if (b == '\n') {
                lines++;
                String text = new String(line, 0, len);
                if (text.equals("end")) break;
                System.out.println(lines + " [" + text + "] " + len + " chars " + words() + " words");
                len = 0;
                continue;
            }
            key(b);
        }
        System.out.println("done after " + lines);
    }
}
