// Library calls given null where the JDK throws NullPointerException.
public class NullArgs {
    static abstract class Try {
        abstract Object run();
    }

    static void check(String what, Try t) {
        String kind;
        try {
            Object r = t.run();
            kind = "ok " + r;
        } catch (NullPointerException e) {
            kind = "NPE";
        } catch (RuntimeException e) {
            kind = "RTE";
        }
        System.out.println(what + ": " + kind);
    }

    public static void main() {
        final String s = "abc";
        final String n = null;
        final char[] nc = null;
        check("compareTo null", new Try() { Object run() { return "" + s.compareTo(n); } });
        check("startsWith null", new Try() { Object run() { return "" + s.startsWith(n); } });
        check("endsWith null", new Try() { Object run() { return "" + s.endsWith(n); } });
        check("indexOf null from", new Try() { Object run() { return "" + s.indexOf(n, 1); } });
        check("new String(null str)", new Try() { Object run() { return new String(n); } });
        check("new String(null chars)", new Try() { Object run() { return new String(nc); } });
        check("new String(null chars,0,0)", new Try() { Object run() { return new String(nc, 0, 0); } });
        check("valueOf(null chars)", new Try() { Object run() { return String.valueOf(nc); } });
        check("new StringBuffer(null)", new Try() { Object run() { return new StringBuffer(n); } });
        check("append null chars", new Try() { Object run() { return new StringBuffer("x").append(nc); } });
        check("getChars null dst", new Try() { Object run() { s.getChars(0, 1, nc, 0); return "done"; } });
        check("getChars empty null dst", new Try() { Object run() { s.getChars(1, 1, nc, 0); return "done"; } });
        check("equals null", new Try() { Object run() { return "" + s.equals(n); } });
        check("print null chars", new Try() { Object run() { System.out.println(nc); return "printed"; } });
        check("parseInt null radix", new Try() { Object run() { return "" + Integer.parseInt(n, 16); } });
    }
}
