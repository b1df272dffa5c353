// Which exception the library's text methods throw for indexes outside their range.
public class Bounds {
    static abstract class Try {
        abstract void run();
    }

    static void check(String what, Try t) {
        String kind;
        try {
            t.run();
            kind = "ok";
        } catch (StringIndexOutOfBoundsException e) {
            kind = "SIOOBE";
        } catch (ArrayIndexOutOfBoundsException e) {
            kind = "AIOOBE";
        } catch (IndexOutOfBoundsException e) {
            kind = "IOOBE";
        } catch (NegativeArraySizeException e) {
            kind = "NASE";
        } catch (NullPointerException e) {
            kind = "NPE";
        } catch (RuntimeException e) {
            kind = "RTE";
        }
        System.out.println(what + ": " + kind);
    }

    public static void main() {
        final String s = "hello";
        final StringBuffer b = new StringBuffer("abc");
        final char[] cs = { 'x', 'y' };
        check("charAt -1", new Try() { void run() { s.charAt(-1); } });
        check("charAt 5", new Try() { void run() { s.charAt(5); } });
        check("substring 6", new Try() { void run() { s.substring(6); } });
        check("substring 5", new Try() { void run() { s.substring(5); } });
        check("substring 3,2", new Try() { void run() { s.substring(3, 2); } });
        check("substring -1,2", new Try() { void run() { s.substring(-1, 2); } });
        check("substring 0,6", new Try() { void run() { s.substring(0, 6); } });
        check("new String 1,2", new Try() { void run() { new String(cs, 1, 2); } });
        check("new String -1,1", new Try() { void run() { new String(cs, -1, 1); } });
        check("new String 2,0", new Try() { void run() { new String(cs, 2, 0); } });
        check("sb charAt 3", new Try() { void run() { b.charAt(3); } });
        check("sb setCharAt -1", new Try() { void run() { b.setCharAt(-1, 'q'); } });
        check("sb insert 4", new Try() { void run() { b.insert(4, 'q'); } });
        check("sb insert 3", new Try() { void run() { b.insert(3, 'q'); } });
        check("sb setLength -1", new Try() { void run() { b.setLength(-1); } });
        check("sb setLength 6", new Try() { void run() { b.setLength(6); } });
        check("getChars 0,9", new Try() { void run() { s.getChars(0, 9, new char[10], 0); } });
        check("indexOf null", new Try() { void run() { s.indexOf(null); } });
        check("concat null", new Try() { void run() { s.concat(null); } });
        check("equals null", new Try() { void run() { System.out.print(s.equals(null) + " "); } });
        check("compareTo null", new Try() { void run() { s.compareTo(null); } });
        check("startsWith null", new Try() { void run() { s.startsWith(null); } });
        System.out.println(b.length() + " " + (int) b.charAt(4) + " " + (int) b.charAt(5) + " " + b.charAt(3));
        System.out.println(s.indexOf('l', -5) + " " + s.indexOf('l', 99) + " " + s.indexOf("", 3) + " " + s.indexOf("lo", 4) + " "
                + s.lastIndexOf('h') + " " + s.indexOf("") + " " + "".indexOf("") + " " + s.compareTo("help") + " " + s.compareTo("hell")
                + " " + "a".compareTo("b") + " " + s.startsWith("") + s.endsWith("") + " " + "  ".trim().length());
    }
}
