public class BadAssign {
    public static void main() {
        int count = "text";
        int unused = 3;
    }
}
