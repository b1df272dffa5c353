import gpkg.Helper;

public class Good {
    static int counter;

    class Inner {
        int value() { return counter; }
    }

    public static void main() {
        counter = Helper.twice(21);
        System.out.println("counter = " + counter);
    }
}
