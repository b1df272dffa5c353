// StringBuffer chains: appends of every kind, inserts at the ends, reverse, setLength and growth.
public class SbChains {
    public static void main() {
        StringBuffer sb = new StringBuffer();
        sb.append("x=").append(5).append(',').append(true).append((String) null).append(-32768).append(new char[] { 'a', 'b' });
        System.out.println(sb + " " + sb.length());
        sb.insert(0, '[').insert(sb.length(), ']');
        System.out.println(sb.toString());
        sb.reverse();
        System.out.println(sb);
        sb.setLength(3);
        System.out.println(sb + "|" + sb.length());
        sb.setLength(5);
        System.out.println(sb.length() + " " + (int) sb.charAt(3) + " " + (int) sb.charAt(4));
        sb.setLength(0);
        System.out.println("[" + sb + "]");
        StringBuffer grow = new StringBuffer(1);
        for (int i = 0; i < 40; i++) grow.append((char) ('a' + i % 26));
        System.out.println(grow + " " + grow.length());
        grow.setCharAt(0, 'A');
        grow.setCharAt(39, 'Z');
        System.out.println(grow.charAt(0) + "" + grow.charAt(39));
        StringBuffer one = new StringBuffer("a");
        one.reverse();
        StringBuffer empty = new StringBuffer("");
        empty.reverse();
        System.out.println(one + "|" + empty + "|");
        Object o = new StringBuffer("inner");
        StringBuffer outer = new StringBuffer().append(o).append((Object) null).append(new Object() {
            public String toString() { return "anon"; }
        });
        System.out.println(outer);
        StringBuffer self = new StringBuffer("ab");
        self.append(self.toString()).append(self);
        System.out.println(self);
        String joined = new StringBuffer().append(1).append('+').append(2).append('=').append(1 + 2).toString();
        System.out.println(joined + " " + joined.length());
    }
}
