// Ends with an unhandled exception: test mode records it in ZORV.out.
public class DividesByZero {
    static int divide(int a, int b) {
        return a / b;
    }

    public static void main() {
        System.out.println("dividing");
        divide(5, 0);
    }
}
