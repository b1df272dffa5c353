// Text that is not ASCII in a source that is not UTF-8: read one character a byte.
public class Latin1Text {
    public static void main() {
        System.out.println("café");
    }
}
