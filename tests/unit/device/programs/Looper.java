// Loops whose condition is tested at the bottom of each turn, for the debugger to stop on.
public class Looper {
    static int sum;

    static int whileLoop(int n) {
        int i = 0;
        while (i < n) {
            i++;
        }
        return i;
    }

    static int forLoop(int n) {
        int t = 0;
        for (int i = 0;
             i < n;
             i++)
            t = t + i;
        return t;
    }

    static int oneLine(int n) {
        int t = 0;
        for (int i = 0; i < n; i++) t += i;
        return t;
    }

    public static void main() {
        sum = whileLoop(3) + forLoop(3) + oneLine(3);
    }
}
