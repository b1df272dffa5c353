// Recursion until the stack runs out: the error is caught once, and the program goes on; the second time it is not caught.
public class Overflow {
    static int depth;

    static int down(int n) {
        depth = n;
        return down(n + 1) + 1;
    }

    public static void main() {
        try {
            down(0);
        } catch (StackOverflowError e) {
            System.out.println("overflow caught deeper than 400: " + (depth > 400) + ", message " + e.getMessage());
        }
        int[] after = new int[3];
        after[2] = depth > 0 ? 7 : 0;
        System.out.println("after " + after[2]);
        down(0);
    }
}
