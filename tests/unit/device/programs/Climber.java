// Steps across frames: a recursion with code after its call, a throw caught two methods up, a recursion written on one line, a one-line loop over a call.
public class Climber {
    static int total;

    static int down(int n) {
        if (n == 0)
            return 0;
        int r = down(n - 1);
        r = r + n;
        return r;
    }

    static void thrower(int v) {
        if (v > 0)
            throw new IllegalStateException("up");
    }

    static void middle(int v) {
        thrower(v);
        total = total + 1;
    }

    static int outer(int v) {
        try {
            middle(v);
            return 1;
        } catch (IllegalStateException e) {
            return 2;
        }
    }

    static int count(int n) { return n <= 0 ? 0 : 1 + count(n - 1); }

    public static void main() {
        int d = down(3);
        int o = outer(1);
        int c = count(2);
        total = d + o + c;
        total = total + outer(0);
        for (int k = 0; k < 600; k++) total = total + count(0);
    }
}
