import vorla.core.Timer;

// Counts from 1 to 10, once a second, with the running total; then shows
// that the module's int is a 16-bit number.
public class Counter {
    public static void main() {
        Timer timer = new Timer();
        int total = 0;
        for (int i = 1; i <= 10; i++) {
            total += i;
            System.out.println("count " + i + ", total " + total);
            while (!timer.timeout(1000)) {
                // wait for the next second
            }
            timer.mark();
        }
        int big = Integer.MAX_VALUE;
        System.out.println("largest int: " + big);
        System.out.println("one more:    " + (big + 1));
    }
}
