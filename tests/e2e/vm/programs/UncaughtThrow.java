// An exception nobody catches, thrown two calls below main.
public class UncaughtThrow {
    static void check(int v) {
        if (v > 2)
            throw new IllegalStateException("too big");
        System.out.println("ok " + v);
    }

    static void loop() {
        for (int i = 0; i < 5; i++)
            check(i);
    }

    public static void main() {
        System.out.println("start");
        loop();
        System.out.println("never");
    }
}
