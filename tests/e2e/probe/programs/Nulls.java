// null in concatenation and comparisons, and object identity against equals.
public class Nulls {
    static class Point {
        int x, y;
        Point(int x, int y) { this.x = x; this.y = y; }
        public boolean equals(Object o) {
            if (!(o instanceof Point)) return false;
            Point p = (Point) o;
            return p.x == x && p.y == y;
        }
        public String toString() { return "(" + x + "," + y + ")"; }
    }

    static class Quiet {
        public String toString() { return null; }
    }

    static String s;
    static Object o;

    public static void main() {
        String n = null;
        System.out.println("a" + n + "b" + null + 1 + s + o);
        System.out.println(n + n);
        System.out.println((n == null) + " " + (null == n) + " " + (s == n) + " " + (o == s));
        String m = n + "";
        System.out.println(m.length() + " " + m.equals("null") + " " + (m == "null"));
        Point p = new Point(1, 2), q = new Point(1, 2), r = p;
        System.out.println((p == q) + " " + p.equals(q) + " " + (p == r) + " " + p.equals(null) + " " + p.equals("(1,2)"));
        System.out.println("p=" + p + " q=" + q + " quiet=" + new Quiet());
        StringBuffer b = new StringBuffer();
        b.append(n).append((Object) null).append(new Quiet());
        System.out.println(b + " " + b.length());
        Object[] arr = new Object[3];
        System.out.println(arr[0] + "," + arr[1] + "," + arr[2]);
        Object x = new Object(), y = new Object();
        System.out.println(x.equals(y) + " " + x.equals(x) + " " + (x == y));
        Integer i1 = new Integer(5), i2 = new Integer(5);
        System.out.println((i1 == i2) + " " + i1.equals(i2) + " " + i1.equals(null) + " " + i1 + i2);
        try {
            n.length();
        } catch (NullPointerException e) {
            System.out.println("npe on length");
        }
        try {
            throw null;
        } catch (NullPointerException e) {
            System.out.println("npe on throw null");
        }
        char[] cs = null;
        try {
            System.out.println(cs.length);
        } catch (NullPointerException e) {
            System.out.println("npe on array length");
        }
        String t = true ? null : "x";
        System.out.println("t=" + t);
    }
}
