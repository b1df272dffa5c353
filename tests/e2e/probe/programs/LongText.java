// Long string constants and texts, empty arrays, and strings of every printable character.
public class LongText {
    static final String A = "!(/6=DKRY`gnu')07>ELSZahov#*18?FMT[bipw$+29@GNU/cjqx%,3:AHOV]dkry&-4;BIPW^elsz'.5<CJQX_fmt!(/6=DKRY`gnu')07>ELSZahov#*18?FMT[bipw$+29@GNU/cjqx%,3:AHOV]dkry&-4;BIPW^elsz'.5<CJQX_fmt!(/6=DKRY`gnu')07>ELSZahov#*18?FMT[bipw$+29@GNU/cjqx%,3:AHOV]dkry&-4;BIPW^elsz'.5<CJQX_fmt!(/6=DKRY`gnu')07>ELSZahov#*18";
    static final String B = "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789";

    public static void main() {
        System.out.println(A.length() + " " + B.length() + " " + A.charAt(299) + " " + B.charAt(999) + " " + B.indexOf("9012", 990) + " " + B.lastIndexOf('5'));
        System.out.println(A);
        String both = A.substring(250) + B.substring(980);
        System.out.println(both + " " + both.length() + " " + (short) both.hashCode() + " " + (short) B.hashCode());
        StringBuffer sb = new StringBuffer();
        for (char c = ' '; c <= '~'; c++) sb.append(c);
        String all = sb.toString();
        System.out.println(all + " " + all.length() + " " + all.indexOf('~') + " " + all.toUpperCase().equals(all.toLowerCase()));
        System.out.println("tab\there, quote \" and backslash \\ and unicode-free \u0041\u007e");
        int[] none = new int[0];
        Object[] nothing = new Object[0];
        char[] empty = new char[0];
        String fromEmpty = new String(empty);
        System.out.println(none.length + " " + nothing.length + " " + fromEmpty.length() + " [" + fromEmpty + "] " + fromEmpty.equals("") + " " + "".toCharArray().length);
        for (int i = 0; i < none.length; i++) System.out.println("never");
        try {
            none[0] = 1;
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("empty array index refused");
        }
        String big = "";
        for (int i = 0; i < 12; i++) big = big + i;
        System.out.println(big + " " + big.length());
    }
}
