// A program to walk through in the debugger: loops, calls, recursion, a switch, exceptions and objects.
public class Walker {
    static int sum;
    static int[] squares = new int[4];
    static String word = "go";

    static int sq(int n) {
        return n * n;
    }

    static int fact(int n) {
        if (n <= 1)
            return 1;
        return n * fact(n - 1);
    }

    static int firstOver(int limit) {
        for (int k = 0; k < 10; k++) {
            if (k * k > limit)
                return k;
            sum = sum + 1;
        }
        return -1;
    }

    static int pick(int v) {
        switch (v) {
        case 1:
            return 10;
        case 2:
            return 20;
        default:
            return 0;
        }
    }

    static void fail(int v) {
        if (v > 0)
            throw new IllegalStateException("bad");
    }

    static int guarded(int v) {
        int r = 0;
        try {
            fail(v);
            r = 1;
        } catch (IllegalStateException e) {
            r = 2;
        } finally {
            r = r + 10;
        }
        return r;
    }

    public static void main() {
        int a = sq(2) + sq(3);
        for (int i = 0; i < 2; i++) for (int j = 0; j < 2; j++) sum++;
        for (int i = 0;
             i < 2;
             i++) {
            squares[i] = sq(i + 1);
        }
        int f = fact(3);
        int over = firstOver(5);
        int p = pick(2);
        int g = guarded(1);
        int h = guarded(0);

        Shape s = new Shape(3);
        int area = s.area();
        {
            int inner = area + 1;
            sum = inner;
        }
        int total = a + f + over + p + g + h;
        word = "done";
        sum = total;
        Tally t = s;
        sum = t.count(2);
        {
            int tmp = sum * 2;
            sum = tmp;
        }
        sum = Doubler.twice(sum + 1);
    }
}

// A second class in this file.
class Doubler {
    static int twice(int n) {
        return n + n;
    }
}
