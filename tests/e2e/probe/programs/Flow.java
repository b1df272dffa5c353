// switch fall-through, defaults in the middle, nested switches and labelled loops.
public class Flow {
    static String classify(int n) {
        StringBuffer b = new StringBuffer();
        switch (n) {
        case 1:
            b.append("one ");
        case 2:
            b.append("two-ish ");
            break;
        default:
            b.append("other ");
        case 5:
            b.append("five-or-other ");
        case 6:
            b.append("six-tail ");
            break;
        case -1000:
            b.append("neg ");
            return b.toString() + "early";
        }
        return b.toString().trim();
    }

    static int days(int month, boolean leap) {
        int d;
        switch (month) {
        case 4: case 6: case 9: case 11:
            d = 30;
            break;
        case 2:
            d = leap ? 29 : 28;
            break;
        default:
            d = 31;
        }
        return d;
    }

    static String grid(char kind, byte mode) {
        switch (kind) {
        case 'a':
            switch (mode) {
            case 0: return "a0";
            case -1: return "a-1";
            default: break;
            }
            return "a?";
        case 'b':
            switch (mode) {
            case 127: return "b127";
            case -128: return "b-128";
            }
        case 'c':
            return "c-or-fall";
        default:
            return "none";
        }
    }

    public static void main() {
        int[] ns = { 1, 2, 3, 5, 6, -1000, 0 };
        for (int i = 0; i < ns.length; i++) System.out.println(ns[i] + ": " + classify(ns[i]));
        int total = 0;
        for (int m = 1; m <= 12; m++) total += days(m, m % 2 == 0);
        System.out.println("days " + total + " " + days(2, false));
        System.out.println(grid('a', (byte) 0) + grid('a', (byte) -1) + grid('a', (byte) 3) + grid('b', (byte) 127)
                + grid('b', (byte) -128) + grid('b', (byte) 1) + grid('c', (byte) 0) + grid('z', (byte) 0));

        // Labelled loops: first pair summing to a target, skipping rows.
        int[][] m = { { 1, 2, 3 }, { 4, -5, 6 }, { 7, 8, 9 }, { 10, 11, 12 } };
        int found = -1;
        outer:
        for (int r = 0; r < m.length; r++) {
            int rowSum = 0;
            for (int c = 0; c < m[r].length; c++) {
                if (m[r][c] < 0) continue outer;
                rowSum += m[r][c];
                if (rowSum > 20) {
                    found = r * 10 + c;
                    break outer;
                }
            }
            System.out.println("row " + r + " sum " + rowSum);
        }
        System.out.println("found " + found);

        int count = 0;
        search:
        {
            for (int a = 0; a < 10; a++) {
                int b = 0;
                do {
                    if (a * b == 42) break search;
                    count++;
                    b++;
                    if (b == 3 && a % 2 == 1) continue;
                } while (b < 10);
            }
            count = -1;
        }
        System.out.println("count " + count);

        int x = 0, y = 100;
        loop:
        while (true) {
            switch (x % 4) {
            case 0: x += 3; continue loop;
            case 1: x += 2; break;
            case 2: y -= x; if (y < 0) break loop; x++; break;
            default: x += 3;
            }
            y--;
        }
        System.out.println("x " + x + " y " + y);
        for (int i = 0, j = 10; i < j; i += 2, j--) System.out.print(i + "/" + j + " ");
        System.out.println();
    }
}
