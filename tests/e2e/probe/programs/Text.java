// Strings built in loops, StringBuffer operations, comparisons and the library's string methods.
public class Text {
    static String repeat(String s, int n) {
        String r = "";
        for (int i = 0; i < n; i++)
            r += s;
        return r;
    }

    static String join(String[] parts, char sep) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < parts.length; i++) {
            if (i > 0)
                sb.append(sep);
            sb.append(parts[i]);
        }
        return sb.toString();
    }

    static int count(String s, String part) {
        int n = 0;
        for (int at = s.indexOf(part); at >= 0; at = s.indexOf(part, at + 1))
            n++;
        return n;
    }

    static String reverseWords(String s) {
        StringBuffer out = new StringBuffer();
        int end = s.length();
        for (int i = s.length() - 1; i >= -1; i--) {
            if (i < 0 || s.charAt(i) == ' ') {
                if (out.length() > 0)
                    out.append(' ');
                out.append(s.substring(i + 1, end));
                end = i;
            }
        }
        return out.toString();
    }

    static int sign(int x) {
        return x < 0 ? -1 : x > 0 ? 1 : 0;
    }

    public static void main() {
        System.out.println(repeat("ab", 5) + "|" + repeat("x", 0) + "|");
        String[] words = { "pear", "apple", "fig", "banana", "Apple", "apple", "app" };
        System.out.println(join(words, ','));
        for (int i = 0; i < words.length - 1; i++) {
            String a = words[i], b = words[i + 1];
            System.out.println(a + " " + b + " cmp " + sign(a.compareTo(b)) + " eq " + a.equals(b) + " ic "
                    + a.equalsIgnoreCase(b));
        }
        for (int i = 1; i < words.length; i++) {
            String key = words[i];
            int j = i - 1;
            while (j >= 0 && words[j].compareTo(key) > 0) {
                words[j + 1] = words[j];
                j--;
            }
            words[j + 1] = key;
        }
        System.out.println(join(words, ' '));
        String s = "the quick brown fox jumps over the lazy dog";
        System.out.println(s.length() + " " + s.indexOf('q') + " " + s.indexOf("the") + " " + s.lastIndexOf('o') + " "
                + s.indexOf("the", 1) + " " + s.indexOf('z', 40) + " " + s.indexOf("cat"));
        System.out.println(count(s, "o") + " " + count(s, "the") + " " + count("aaaa", "aa"));
        System.out.println(reverseWords(s));
        System.out.println(s.substring(4, 9).toUpperCase() + s.substring(40) + s.substring(43).length());
        System.out.println(s.startsWith("the") + " " + s.startsWith("quick") + " " + s.endsWith("dog") + " "
                + s.endsWith("") + " " + "".startsWith(""));
        System.out.println("[" + "  pad  ".trim() + "][" + "\t\n x\r ".trim() + "][" + "   ".trim() + "]");
        System.out.println("Hello World".replace('o', '0').toLowerCase().concat("!"));
        String built = new String(new char[] { 'a', 'b', 'c' });
        String copy = new String(built);
        System.out.println(built + copy + (built == copy) + built.equals(copy) + (built.equals(null)));
        char[] chars = "characters".toCharArray();
        chars[0] = 'C';
        System.out.println(new String(chars, 0, 4) + String.valueOf(chars).length());
        char[] dst = new char[6];
        "abcdefgh".getChars(2, 6, dst, 1);
        dst[0] = '<';
        dst[5] = '>';
        System.out.println(dst);
        try {
            "0123456789".getChars(0, 10, dst, 0);
        } catch (IndexOutOfBoundsException e) {
            System.out.println("too short, kept " + new String(dst));
        }
        try {
            "xy".getChars(0, 2, dst, -1);
        } catch (IndexOutOfBoundsException e) {
            System.out.println("before the start, kept " + new String(dst));
        }
        StringBuffer sb = new StringBuffer("hello");
        sb.append(' ').append(42).append(' ').append(true).append('!').append(-32768);
        System.out.println(sb + " len " + sb.length());
        sb.setCharAt(0, 'H');
        sb.insert(5, ',');
        sb.insert(0, '>');
        System.out.println(sb);
        sb.reverse();
        System.out.println(sb);
        sb.setLength(3);
        System.out.println(sb + "|" + sb.length());
        StringBuffer grow = new StringBuffer(2);
        for (int i = 0; i < 30; i++)
            grow.append((char) ('a' + i % 26));
        System.out.println(grow + " " + grow.length() + " " + (grow.capacity() >= 30));
        StringBuffer nums = new StringBuffer();
        for (int i = -3; i <= 3; i++)
            nums.append(i * 1111).append(i < 3 ? "," : "");
        System.out.println(nums.toString());
        String n = null;
        Object o = null;
        System.out.println("null: " + n + " " + o + String.valueOf((Object) null));
        System.out.println(String.valueOf(12) + String.valueOf('c') + String.valueOf(false) + 'x' + 1 + 2);
        System.out.println(1 + 2 + "x" + 1 + 2 + 'c' + (char) ('c' + 1));
        String literal = "same";
        String other = "sa" + "me";
        System.out.println((literal == other) + " " + literal.equals("sa".concat("me")));
        System.out.println(Integer.toString(-255) + Integer.toString(255, 16) + Integer.toHexString(4095)
                + Integer.toBinaryString(10) + Integer.parseInt("-123") + Integer.parseInt("7f", 16));
        System.out.println(Integer.valueOf("99").intValue() + 1);
        System.out.println(new Integer(5).equals(new Integer(5)) + " " + new Integer(5).equals(new Integer(6)));
        System.out.println(Character.isDigit('7') + " " + Character.isLetter('_') + " " + Character.toUpperCase('q')
                + Character.toLowerCase('Q') + Character.digit('f', 16) + Character.forDigit(11, 16));
        System.out.println(Math.max(-3, 4) + Math.min(-3, 4) + Math.abs(-20));
    }
}
