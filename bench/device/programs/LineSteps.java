// An endless loop of short lines: every line step crosses to the next line.
public class LineSteps {
    public static void main() {
        int a = 0;
        int b = 1;
        while (true) {
            a = a + b;
            b = a - b;
            a = a ^ 3;
        }
    }
}
