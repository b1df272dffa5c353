// Prints, then throws an exception nobody catches.
public class Thrower {
    static int half(int v) {
        if (v < 0)
            throw new IllegalArgumentException("negative");
        return v / 2;
    }

    public static void main() {
        System.out.println("half " + half(10));
        System.out.println("half " + half(-1));
    }
}
