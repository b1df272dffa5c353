// Two-dimensional and ragged arrays: products, transposes, Pascal's triangle and a sieve.
public class Matrix {
    static int[][] make(int rows, int cols, int seed) {
        int[][] m = new int[rows][];
        for (int r = 0; r < rows; r++) {
            m[r] = new int[cols];
            for (int c = 0; c < cols; c++) m[r][c] = (r * 7 + c * 3 + seed) % 11 - 5;
        }
        return m;
    }

    static int[][] mul(int[][] a, int[][] b) {
        int[][] p = new int[a.length][];
        for (int r = 0; r < a.length; r++) {
            p[r] = new int[b[0].length];
            for (int c = 0; c < b[0].length; c++) {
                int s = 0;
                for (int k = 0; k < b.length; k++) s += a[r][k] * b[k][c];
                p[r][c] = s;
            }
        }
        return p;
    }

    static int[][] transpose(int[][] a) {
        int[][] t = new int[a[0].length][];
        for (int c = 0; c < a[0].length; c++) {
            t[c] = new int[a.length];
            for (int r = 0; r < a.length; r++) t[c][r] = a[r][c];
        }
        return t;
    }

    static void print(int[][] m) {
        for (int r = 0; r < m.length; r++) {
            for (int c = 0; c < m[r].length; c++) System.out.print(m[r][c] + (c + 1 < m[r].length ? "," : ""));
            System.out.print(";");
        }
        System.out.println();
    }

    public static void main() {
        int[][] a = make(3, 4, 1), b = make(4, 2, 5);
        print(a); print(b); print(mul(a, b)); print(transpose(a)); print(mul(transpose(b), transpose(a)));
        int[][] pascal = new int[12][];
        for (int r = 0; r < pascal.length; r++) {
            pascal[r] = new int[r + 1];
            pascal[r][0] = pascal[r][r] = 1;
            for (int c = 1; c < r; c++) pascal[r][c] = pascal[r - 1][c - 1] + pascal[r - 1][c];
        }
        print(pascal);
        boolean[] composite = new boolean[2000];
        int primes = 0, last = 0;
        for (int i = 2; i < composite.length; i++) {
            if (composite[i]) continue;
            primes++;
            last = i;
            for (int j = i * i; j < composite.length && j > 0; j += i) composite[j] = true;
        }
        System.out.println(primes + " " + last);
        char[][] grid = new char[3][];
        for (int r = 0; r < 3; r++) grid[r] = new char[5];
        for (int r = 0; r < 3; r++) for (int c = 0; c < 5; c++) grid[r][c] = (char) ('a' + r * 5 + c);
        for (int r = 0; r < 3; r++) System.out.print(new String(grid[r]) + "|");
        System.out.println(grid[2].length);
    }
}
