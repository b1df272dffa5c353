// Three static fields and a constant, for where the module keeps static slots.
public class ThreeStatics {
    static int first = 11;
    static int second = 22;
    static int third = 33;
    static final int CONSTANT = 44;

    public static void main() {
        int sum = first + second;
        sum = sum + third; // stop: statics set
        first = sum + CONSTANT;
    }
}
