import vorla.core.Terminal;

// Reads a line and a number from the terminal and answers.
public class EchoLine {
    public static void main() {
        char[] buf = new char[40];
        int n = Terminal.readLine(buf);
        System.out.println("got " + new String(buf, 0, n).toUpperCase());
        int v = Terminal.readInt();
        System.out.println(v * 2);
    }
}
