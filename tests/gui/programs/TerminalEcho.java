import vorla.core.Terminal;

// Reads one line from the terminal and answers it in upper case.
public class TerminalEcho {
    public static void main() {
        char[] buf = new char[40];
        int n = Terminal.readLine(buf);
        System.out.println("got " + new String(buf, 0, n).toUpperCase());
    }
}
