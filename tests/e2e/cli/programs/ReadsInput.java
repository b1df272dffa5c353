import vorla.core.Terminal;

// Reads six bytes from the terminal and prints each one's code.
public class ReadsInput {
    public static void main() {
        for (int i = 0; i < 6; i++) {
            int b = Terminal.read();
            System.out.println("byte " + i + ": " + b);
        }
        System.out.println("done");
    }
}
