// Backtracking and recursion: n queens, permutations, Hanoi and mutual recursion.
public class Queens {
    static int solutions;
    static int[] cols = new int[8];

    static boolean safe(int row, int col) {
        for (int r = 0; r < row; r++) {
            int c = cols[r];
            if (c == col || c - col == r - row || c - col == row - r) return false;
        }
        return true;
    }

    static void place(int row, int n, StringBuffer first) {
        if (row == n) {
            if (solutions++ == 0) for (int r = 0; r < n; r++) first.append(cols[r]);
            return;
        }
        for (int c = 0; c < n; c++) {
            if (safe(row, c)) { cols[row] = c; place(row + 1, n, first); }
        }
    }

    static void permute(char[] a, int k, StringBuffer out) {
        if (k == a.length) { out.append(a).append(' '); return; }
        for (int i = k; i < a.length; i++) {
            char t = a[k]; a[k] = a[i]; a[i] = t;
            permute(a, k + 1, out);
            t = a[k]; a[k] = a[i]; a[i] = t;
        }
    }

    static int moves;
    static void hanoi(int n, char from, char to, char via, StringBuffer out) {
        if (n == 0) return;
        hanoi(n - 1, from, via, to, out);
        moves++;
        if (n >= 3) out.append(n).append(from).append(to).append(' ');
        hanoi(n - 1, via, to, from, out);
    }

    static boolean even(int n) { return n == 0 ? true : odd(n - 1); }
    static boolean odd(int n) { return n == 0 ? false : even(n - 1); }

    static int ack(int m, int n) {
        if (m == 0) return n + 1;
        if (n == 0) return ack(m - 1, 1);
        return ack(m - 1, ack(m, n - 1));
    }

    public static void main() {
        for (int n = 1; n <= 8; n++) {
            solutions = 0;
            StringBuffer first = new StringBuffer();
            place(0, n, first);
            System.out.println(n + ": " + solutions + " " + first);
        }
        StringBuffer p = new StringBuffer();
        permute("abcd".toCharArray(), 0, p);
        System.out.println(p);
        StringBuffer h = new StringBuffer();
        hanoi(6, 'A', 'C', 'B', h);
        System.out.println(moves + " " + h);
        System.out.println(even(100) + " " + odd(77) + " " + even(151));
        System.out.println(ack(2, 3) + " " + ack(3, 3));
    }
}
