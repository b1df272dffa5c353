// Prints three lines at once, then divides by zero: an unhandled ArithmeticException.
public class ThreeLines {
    static int divide(int a, int b) {
        return a / b;
    }

    public static void main() {
        System.out.println("one");
        System.out.println("two");
        System.out.println("three");
        System.out.println(divide(1, 0));
    }
}
