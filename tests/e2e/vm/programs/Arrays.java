// Arrays of ints, chars and objects.
public class Arrays {
    static class Point {
        int x, y;

        Point(int x, int y) {
            this.x = x;
            this.y = y;
        }

        int dist() {
            return (x < 0 ? -x : x) + (y < 0 ? -y : y);
        }
    }

    static void sort(int[] a) {
        for (int i = 0; i < a.length; i++)
            for (int j = 0; j + 1 < a.length - i; j++)
                if (a[j] > a[j + 1]) {
                    int t = a[j];
                    a[j] = a[j + 1];
                    a[j + 1] = t;
                }
    }

    public static void main() {
        int[] a = {31, -4, 15, 9, 26, 5, -3};
        sort(a);
        for (int i = 0; i < a.length; i++)
            System.out.print(a[i] + " ");
        System.out.println();
        int[] zeros = new int[4];
        System.out.println(zeros[3] + zeros.length);
        char[] word = new char[5];
        for (int i = 0; i < word.length; i++)
            word[i] = (char) ('a' + i * 2);
        System.out.println(word);
        System.out.println(new String(word));
        Point[] pts = new Point[3];
        System.out.println(pts[1] == null);
        for (int i = 0; i < pts.length; i++)
            pts[i] = new Point(i * 3 - 4, 2 - i);
        int total = 0;
        for (int i = 0; i < pts.length; i++)
            total += pts[i].dist();
        System.out.println(total);
        String[] names = {"ann", "bo", "cy"};
        StringBuffer joined = new StringBuffer();
        for (int i = names.length - 1; i >= 0; i--)
            joined.append(names[i]).append(i > 0 ? "," : "");
        System.out.println(joined.toString());
        int[][] grid = new int[3][];
        for (int i = 0; i < 3; i++) {
            grid[i] = new int[i + 1];
            for (int j = 0; j <= i; j++)
                grid[i][j] = i * 10 + j;
        }
        System.out.println(grid[2][1] + grid[1][0]);
        boolean[] flags = new boolean[3];
        flags[1] = true;
        System.out.println(flags[0] + " " + flags[1]);
        byte[] bs = new byte[2];
        bs[0] = (byte) -5;
        System.out.println(bs[0] + bs[1]);
        short[] ss = {1000, -1000};
        System.out.println(ss[0] + ss[1] + ss.length);
    }
}
