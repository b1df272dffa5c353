// Text that is not ASCII in a UTF-8 source: its bytes reach the terminal as the source holds them.
public class Utf8Text {
    public static void main() {
        System.out.println("café");
        System.out.println("€ 😀");
        System.out.println("café".length());
    }
}
