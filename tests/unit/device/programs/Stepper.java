// A debugger walk: calls, a comment line, a one-line loop of three turns and plain statements.
public class Stepper {
    static int total;

    static void add(int n) {
        total = total + n;
    }

    public static void main() {
        int i = 0;
        // the loop below turns three times on one line
        add(2);
        for (i = 0; i < 3; i++) total++;
        add(3);
        total = total * 2;
        total = total - 1;
        i = total;
        total = i + 1;
    }
}
