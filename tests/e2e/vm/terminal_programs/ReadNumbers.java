import vorla.core.Terminal;

// Reads numbers, one a line, and prints each or "refused"; a line of 0 ends it.
public class ReadNumbers {
    public static void main() {
        for (;;) {
            try {
                int v = Terminal.readInt();
                if (v == 0)
                    return;
                System.out.println(v);
            } catch (NumberFormatException e) {
                System.out.println("refused");
            }
        }
    }
}
