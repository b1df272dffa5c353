// Prints a line, then divides by zero: an unhandled ArithmeticException.
public class Throws {
    static int divide(int a, int b) {
        return a / b;
    }

    public static void main() {
        System.out.println("before");
        int zero = 0;
        System.out.println(divide(7, zero));
        System.out.println("after");
    }
}
