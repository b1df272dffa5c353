// Exceptions whose class works out its message: printing one shows what getMessage() gives.
public class Messages {
    static class Computed extends Exception {
        int code;
        Computed(int code) { this.code = code; }
        public String getMessage() { return "code " + code; }
    }

    static class Withheld extends RuntimeException {
        Withheld() { super("given"); }
        public String getMessage() { return null; }
    }

    public static void main() {
        try {
            throw new Computed(42);
        } catch (Computed e) {
            System.out.println(e);
            System.out.println("caught: " + e);
        }
        System.out.println(new Withheld());
        System.out.println(new RuntimeException("plain"));
        System.out.println(new Exception());
    }
}
