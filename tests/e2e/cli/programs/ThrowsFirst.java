// Throws before it prints anything: its first act is an unhandled NullPointerException.
public class ThrowsFirst {
    static String text;

    public static void main() {
        System.out.println(text.length());
    }
}
