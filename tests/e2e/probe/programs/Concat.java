// String concatenation of chars, booleans, nulls, numbers and objects with toString().
public class Concat {
    static class Point {
        int x, y;
        Point(int x, int y) { this.x = x; this.y = y; }
        public String toString() { return "(" + x + "," + y + ")"; }
    }
    static class Silent {
        public String toString() { return null; }
    }
    static class Named extends Point {
        String name;
        Named(String name, int x, int y) { super(x, y); this.name = name; }
        public String toString() { return name + super.toString(); }
    }

    public static void main() {
        char a = 'a', b = 'b';
        System.out.println(a + b);
        System.out.println("" + a + b);
        System.out.println(a + b + "!");
        System.out.println("!" + a + b);
        System.out.println('x' + "y" + 'z');
        System.out.println(1 + 2 + "3" + 4 + 5);
        System.out.println("t" + true + false + (1 < 2));
        String nothing = null;
        Object none = null;
        Point p = null;
        System.out.println("n=" + nothing + "," + none + "," + p);
        System.out.println(nothing + "x");
        System.out.println(nothing + null);
        Point q = new Point(3, -4);
        System.out.println(q + " and " + new Named("n", 1, 2) + q.x + q.y);
        System.out.println("silent " + new Silent());
        StringBuffer sb = new StringBuffer();
        sb.append((Object) null).append(nothing).append(' ').append(-0).append(true).append(new Named("m", 0, 0));
        System.out.println(sb + " " + sb.length());
        String s = "";
        for (char c = 'A'; c < 'F'; c++) s += c;
        s += (char) 33;
        s += 'A' + 1;
        s = s + (char) ('A' + 1);
        System.out.println(s);
        char[] chars = { 'h', 'i' };
        System.out.println(String.valueOf(chars) + String.valueOf('!') + String.valueOf(false) + String.valueOf(-32768)
                + String.valueOf((Object) null) + String.valueOf(q));
        Object[] mix = { "s", new Point(0, 0), null, new Integer(-7), new Named("z", 9, 9) };
        String line = "";
        for (int i = 0; i < mix.length; i++) line += mix[i] + (i < mix.length - 1 ? ";" : "");
        System.out.println(line);
        System.out.println("eq " + ("ab" == "a" + "b") + " " + "ab".equals("a" + b) + " " + ("x" + 1).equals("x1"));
        System.out.println("chars " + (char) 65 + (char) ('a' + 25) + ('0' + 1) + (char) ('0' + 1));
    }
}
