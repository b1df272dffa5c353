// A fault that a finally block and a catch pass on unhandled: the report
// names the line that faulted, not the places that passed it on.
public class UncaughtThroughFinally {
    static int[] counts = new int[2];

    static int read(int i) {
        try {
            return counts[i];
        } finally {
            System.out.println("finally " + i);
        }
    }

    static void passOn(int i) {
        try {
            read(i);
        } catch (RuntimeException e) {
            System.out.println("passing on");
            throw e;
        }
    }

    public static void main() {
        System.out.println(read(1));
        passOn(2);
    }
}
