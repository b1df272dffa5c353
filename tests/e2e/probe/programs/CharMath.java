// Character arithmetic and the Character helpers over the 7-bit range, with digits in every base.
public class CharMath {
    public static void main() {
        StringBuffer b = new StringBuffer();
        for (char c = ' '; c < 127; c++) {
            int flags = (Character.isDigit(c) ? 1 : 0) | (Character.isLetter(c) ? 2 : 0) | (Character.isLetterOrDigit(c) ? 4 : 0)
                    | (Character.isLowerCase(c) ? 8 : 0) | (Character.isUpperCase(c) ? 16 : 0) | (Character.isWhitespace(c) ? 32 : 0);
            b.append((char) ('@' + flags));
            if (Character.toUpperCase(c) != c) b.append(Character.toUpperCase(c));
            if (Character.toLowerCase(c) != c) b.append(Character.toLowerCase(c));
        }
        System.out.println(b);
        for (int radix = 2; radix <= 36; radix += 5) {
            System.out.print(radix + ":");
            for (int d = -1; d <= radix; d++) System.out.print(Character.forDigit(d, radix) == 0 ? "_" : "" + Character.forDigit(d, radix));
            System.out.print(" ");
            System.out.print(Character.digit('z', radix) + "," + Character.digit('Z', radix) + "," + Character.digit('9', radix) + ","
                    + Character.digit('/', radix) + " ");
        }
        System.out.println();
        char c = 'a';
        c += 2;
        c++;
        char d = (char) (c + 1);
        int diff = 'z' - c;
        System.out.println(c + " " + d + " " + diff + " " + (char) (c - 32) + " " + (int) '0' + " " + ('9' - '0'));
        char[] word = "Hello".toCharArray();
        for (int i = 0; i < word.length; i++) word[i] ^= 0x20;
        System.out.println(new String(word));
        int[] counts = new int[26];
        String text = "the quick brown fox jumps over the lazy dog";
        for (int i = 0; i < text.length(); i++) {
            char t = text.charAt(i);
            if (t >= 'a' && t <= 'z') counts[t - 'a']++;
        }
        for (int i = 0; i < 26; i++) System.out.print(counts[i]);
        System.out.println();
        for (int radix = 2; radix <= 36; radix += 7)
            System.out.print(Integer.toString(-32768, radix) + " " + Integer.toString(32767, radix) + " " + Integer.toString(0, radix) + " ");
        System.out.println(Integer.toString(255, 1) + " " + Integer.toString(255, 37));
    }
}
