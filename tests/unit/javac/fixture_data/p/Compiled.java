// Compiled by the fixture function: its class file must appear.
package p;

public class Compiled {
    public static int one() {
        return 1;
    }
}
