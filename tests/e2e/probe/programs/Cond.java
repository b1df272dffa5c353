// Conditional expressions whose operands have mixed types.
public class Cond {
    static int calls;
    static boolean t() { calls++; return true; }
    static boolean f() { calls++; return false; }

    public static void main() {
        boolean yes = true, no = false;
        char c = 'x';
        int i = 65;
        byte b = 66;
        short s = 67;
        System.out.println(yes ? 'a' : 0);
        System.out.println(yes ? c : 0);
        System.out.println(yes ? c : i);
        System.out.println(no ? 1 : 'y');
        System.out.println(yes ? b : c);
        System.out.println(yes ? 'z' : b);
        System.out.println(yes ? s : 'q');
        System.out.println(yes ? b : s);
        System.out.println((no ? "s" : null) + "|" + (yes ? null : "s"));
        Object o = yes ? (Object) "str" : new Integer(3);
        Object p = no ? (Object) "str" : new Integer(3);
        System.out.println(o + " " + p);
        System.out.println("" + (yes ? 'A' : 'B') + (no ? 'C' : 'D') + (char) (yes ? i : c));
        int n = yes ? no ? 1 : 2 : 3;
        int m = no ? 1 : yes ? 2 : 3;
        System.out.println(n + " " + m + " " + (i > 60 ? i < 70 ? "mid" : "high" : "low"));
        System.out.println((t() || f()) + " " + calls + " " + (f() && t()) + " " + calls + " " + (f() | t()) + " " + calls
                + " " + (t() & f()) + " " + calls + " " + (t() ^ t()));
        boolean acc = false;
        acc |= t();
        acc &= f() | yes;
        acc ^= true;
        System.out.println(acc + " " + calls);
        int[] arr = null;
        int len = arr == null ? -1 : arr.length;
        String label = len < 0 ? "none" : "some";
        System.out.println(len + " " + label);
        char grade = i >= 90 ? 'A' : i >= 70 ? 'B' : i >= 60 ? 'C' : 'F';
        System.out.println(grade + " " + (int) grade + " " + (char) (grade + 1));
        short sm = (short) (yes ? -1 : 1);
        byte by = no ? (byte) 1 : (byte) -1;
        System.out.println(sm + by + " " + (sm == by));
    }
}
