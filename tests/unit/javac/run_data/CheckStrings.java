// Prints results of the class library's methods for values that stay within
// 16 bits, so the output on the module equals the output on a JVM.
public class CheckStrings {
    static void strings() {
        String s = "Hello, module world";
        Check.show("length", s.length());
        Check.show("charAt 4", String.valueOf(s.charAt(4)));
        Check.show("indexOf o", s.indexOf('o'));
        Check.show("indexOf o 5", s.indexOf('o', 5));
        Check.show("indexOf o -3", s.indexOf('o', -3));
        Check.show("indexOf z", s.indexOf('z'));
        Check.show("indexOf world", s.indexOf("world"));
        Check.show("indexOf empty", s.indexOf(""));
        Check.show("indexOf empty 30", s.indexOf("", 30));
        Check.show("indexOf o 30", s.indexOf("o", 30));
        Check.show("indexOf dd", s.indexOf("dd"));
        Check.show("indexOf ld 16", s.indexOf("ld", 16));
        Check.show("indexOf whole+", s.indexOf(s + "!"));
        Check.show("lastIndexOf o", s.lastIndexOf('o'));
        Check.show("lastIndexOf q", s.lastIndexOf('q'));
        Check.show("substring 7", s.substring(7));
        Check.show("substring 7 13", s.substring(7, 13));
        Check.show("substring 0 0", s.substring(0, 0));
        Check.show("substring len", s.substring(s.length()));
        Check.show("same substring", s.substring(0) == s);
        String[] bad = {"-1", "20", "5/3"};
        for (int i = 0; i < bad.length; i++) {
            try {
                if (i == 2)
                    s.substring(5, 3);
                else
                    s.substring(Integer.parseInt(bad[i]));
                Check.show("substring " + bad[i], "no exception");
            } catch (StringIndexOutOfBoundsException e) {
                Check.show("substring " + bad[i], "StringIndexOutOfBoundsException");
            }
        }
        try {
            s.charAt(19);
        } catch (IndexOutOfBoundsException e) {
            Check.show("charAt 19", "IndexOutOfBoundsException");
        }
        Check.show("concat", s.concat("!"));
        Check.show("concat empty", s.concat("") == s);
        Check.show("upper", s.toUpperCase());
        Check.show("lower", "MiXeD 123".toLowerCase());
        Check.show("trim", "  \t padded \n ".trim());
        Check.show("trim none", "x".trim());
        Check.show("trim all", "   ".trim());
        Check.show("replace", s.replace('o', '0'));
        Check.show("replace none", s.replace('#', '0') == s);
        Check.show("equals", s.equals("Hello, module world"));
        Check.show("equals other", s.equals("Hello, module World"));
        Check.show("equals null", s.equals(null));
        Check.show("equals object", s.equals(new Object()));
        Check.show("equalsIgnoreCase", s.equalsIgnoreCase("HELLO, MODULE WORLD"));
        Check.show("equalsIgnoreCase null", s.equalsIgnoreCase(null));
        Check.show("compareTo", "abc".compareTo("abd"));
        Check.show("compareTo 2", "abc".compareTo("ab"));
        Check.show("compareTo 3", "ab".compareTo("abc"));
        Check.show("compareTo eq", "abc".compareTo("abc"));
        Check.show("compareTo case", "a".compareTo("B"));
        Check.show("startsWith", s.startsWith("Hello"));
        Check.show("startsWith no", s.startsWith("hello"));
        Check.show("startsWith long", "ab".startsWith("abc"));
        Check.show("endsWith", s.endsWith("world"));
        Check.show("endsWith no", s.endsWith("worl"));
        Check.show("endsWith empty", s.endsWith(""));
        Check.show("hashCode short", "ab".hashCode());
        Check.show("hashCode empty", "".hashCode());
        // The module's 16-bit hash is the low 16 bits of the JDK's, characters above 127 included.
        String long1 = "the quick brown fox";
        String high = new String(new char[] {(char) 0xE9, 'a', (char) 0xFF, (char) 0x80});
        Check.show("hashCode low bits", (long1.hashCode() & 0x7FFF) + " " + ((long1.hashCode() >> 15) & 1));
        Check.show("hashCode high chars", (high.hashCode() & 0x7FFF) + " " + ((high.hashCode() >> 15) & 1));
        char[] chars = {'a', 'b', 'c', 'd'};
        Check.show("new String(chars)", new String(chars));
        Check.show("new String(chars,1,2)", new String(chars, 1, 2));
        Check.show("valueOf chars", String.valueOf(chars));
        Check.show("new String()", new String());
        Check.show("copy", new String(s));
        Check.show("toCharArray", new String(s.toCharArray()));
        char[] dst = new char[6];
        s.getChars(7, 13, dst, 0);
        Check.show("getChars", new String(dst));
        Check.show("valueOf true", String.valueOf(true));
        Check.show("valueOf c", String.valueOf('c'));
        Check.show("valueOf null", String.valueOf((Object) null));
        Check.show("valueOf -12", String.valueOf(-12));
        Check.show("toString", s.toString() == s);
        String n = null;
        Check.show("concat null", "a" + n + 'b' + 1 + true + 'c' + -5);
        Check.show("concat start int", 3 + 4 + "x" + 3 + 4);
    }

    public static void main() {
        strings();
    }

    // Entry point on a JVM, where the same program gives the expected output.
    public static void main(String[] args) {
        main();
    }
}
