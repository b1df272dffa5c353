// Strings and StringBuffer.
public class Strings {
    static String repeat(String s, int n) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < n; i++)
            b.append(s);
        return b.toString();
    }

    public static void main() {
        String s = "Hello, module";
        System.out.println(s);
        System.out.println(s.length());
        System.out.println(s.charAt(4));
        System.out.println(s.indexOf('o'));
        System.out.println(s.indexOf("mod"));
        System.out.println(s.lastIndexOf('o'));
        System.out.println(s.substring(7));
        System.out.println(s.substring(0, 5));
        System.out.println(s.toUpperCase());
        System.out.println(s.toLowerCase());
        System.out.println("  padded  ".trim() + "|");
        System.out.println(s.replace('l', 'L'));
        System.out.println(s.equals("Hello, module"));
        System.out.println(s.equals("hello, module"));
        System.out.println(s.equalsIgnoreCase("HELLO, MODULE"));
        System.out.println(s.startsWith("Hell"));
        System.out.println(s.endsWith("dule"));
        System.out.println("abc".compareTo("abd"));
        System.out.println("b".compareTo("a"));
        String t = "x" + 42 + 'y' + true + (7 * 6);
        System.out.println(t);
        System.out.println(repeat("ab", 4));
        StringBuffer sb = new StringBuffer("stack");
        sb.append('!');
        sb.insert(0, '>');
        System.out.println(sb.toString());
        System.out.println(sb.length());
        sb.reverse();
        System.out.println(sb.toString());
        sb.setCharAt(0, '?');
        sb.setLength(3);
        System.out.println(sb.toString());
        char[] cs = s.toCharArray();
        System.out.println(cs.length);
        System.out.println(new String(cs, 7, 3));
        System.out.println(String.valueOf(-15) + String.valueOf('c') + String.valueOf(false));
        String empty = "";
        System.out.println(empty.length());
        System.out.println(s.concat("!"));
        // Methods whose text would not change hand back the string itself, costing no heap.
        String upper = "HELLO, 42";
        System.out.println((s.replace('l', 'l') == s) + " " + (s.replace('z', 'q') == s) + " " + (s.trim() == s) + " "
                + (s.substring(0) == s) + " " + (s.concat("") == s) + " " + (upper.toUpperCase() == upper) + " "
                + (s.toLowerCase() == s));
    }
}
