// String methods at the ends of their ranges, and the exception each out-of-range call raises.
public class StrEdges {
    static String show(String s) { return s == null ? "null" : "<" + s + ">"; }

    public static void main() {
        String s = "abcabc";
        System.out.println(show(s.substring(0)) + show(s.substring(6)) + show(s.substring(6, 6)) + show(s.substring(0, 0))
                + show(s.substring(2, 5)) + show(s.substring(5, 6)));
        System.out.println(s.indexOf('c', 10) + " " + s.indexOf('a', -5) + " " + s.indexOf('a', 1) + " " + s.indexOf('a', 6)
                + " " + s.indexOf("bc", 2) + " " + s.indexOf("bc", 99) + " " + s.indexOf("", 3) + " " + s.indexOf("", 99)
                + " " + s.indexOf("", -4) + " " + s.indexOf("abcabcd") + " " + s.lastIndexOf('a') + " " + s.lastIndexOf('z'));
        String[] words = { "", "a", "ab", "abc", "b", "B", "abd", "ab ", "zz" };
        for (int i = 0; i < words.length; i++) {
            for (int j = 0; j < words.length; j++) {
                int c = words[i].compareTo(words[j]);
                System.out.print(c < 0 ? "-" : c > 0 ? "+" : "0");
            }
            System.out.print(" ");
        }
        System.out.println();
        System.out.println("abc".compareTo("abd") + " " + "abd".compareTo("abc") + " " + "ab".compareTo("abcd") + " "
                + "".compareTo("xy") + " " + "B".compareTo("a"));
        System.out.println(s.equals(null) + " " + s.equals("abcabc") + " " + s.equals(new StringBuffer("abcabc"))
                + " " + "".equals("") + " " + s.equalsIgnoreCase("ABCABC") + " " + s.equalsIgnoreCase(null));
        System.out.println(s.startsWith("") + " " + s.endsWith("") + " " + s.startsWith("abcabcx") + " " + s.endsWith("bc")
                + " " + "".startsWith("") + " " + s.endsWith("abcabc"));
        System.out.println(show("   ".trim()) + show("".trim()) + show(" a b ".trim()) + show("\t\nx\r ".trim()));
        System.out.println(show("MiXeD 12!".toUpperCase()) + show("MiXeD 12!".toLowerCase()) + show("".concat(""))
                + show("a".concat("")) + show("".concat("b")));
        System.out.println(show(s.replace('a', 'x')) + show(s.replace('q', 'x')) + show(String.valueOf((Object) null))
                + show(String.valueOf('z')) + show(String.valueOf(-32768)) + show(String.valueOf(true)));
        int[] bad = { -1, 6, 7, -32768, 32767 };
        for (int i = 0; i < bad.length; i++) {
            try {
                System.out.print(s.charAt(bad[i]));
            } catch (StringIndexOutOfBoundsException e) {
                System.out.print("SIOOBE ");
            } catch (IndexOutOfBoundsException e) {
                System.out.print("IOOBE ");
            }
        }
        System.out.println();
        try {
            s.substring(4, 3);
        } catch (IndexOutOfBoundsException e) {
            System.out.println("substring 4,3 " + (e instanceof StringIndexOutOfBoundsException));
        }
        char[] cs = s.toCharArray();
        cs[0] = 'Z';
        System.out.println(s + " " + new String(cs) + " " + new String(cs, 2, 3) + " " + new String(cs, 6, 0).length());
        String a = "ab";
        String b = "a" + "b";
        String c = new String("ab");
        String d = a.substring(0);
        System.out.println((a == b) + " " + (a == c) + " " + a.equals(c) + " " + (a == d) + " " + (a.toString() == a));
        System.out.println("hash " + "".hashCode() + " " + "a".hashCode() + " " + (short) "hello".hashCode() + " "
                + (short) "Zz~".hashCode());
    }
}
