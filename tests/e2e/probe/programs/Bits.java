// Bit fields packed into shorts and bytes: masks, shifts, sign extension and char arithmetic.
public class Bits {
    // A date packed as yyyyyyym mmmddddd in a short (year since 1980).
    static short pack(int year, int month, int day) {
        return (short) (((year - 1980) << 9) | (month << 5) | day);
    }
    static int year(short d) { return ((d >> 9) & 0x7F) + 1980; }
    static int month(short d) { return (d >> 5) & 0x0F; }
    static int day(short d) { return d & 0x1F; }

    static byte flags;
    static final int READY = 1, BUSY = 2, ERROR = 4, HIGH = 0x80;

    static String bin(int v, int width) {
        StringBuffer b = new StringBuffer();
        for (int i = width - 1; i >= 0; i--) b.append((v >> i & 1) == 1 ? '1' : '0');
        return b.toString();
    }

    public static void main() {
        short[] dates = { pack(2043, 12, 31), pack(1980, 1, 1), pack(2107, 6, 15), pack(2024, 2, 29) };
        for (int i = 0; i < dates.length; i++)
            System.out.println(dates[i] + " -> " + year(dates[i]) + "-" + month(dates[i]) + "-" + day(dates[i]));

        flags |= READY | HIGH;
        System.out.println("flags " + flags + " " + bin(flags, 8) + " " + (flags & 0xFF));
        flags &= ~READY;
        flags ^= BUSY | ERROR;
        System.out.println("flags " + flags + " busy " + ((flags & BUSY) != 0) + " ready " + ((flags & READY) != 0));
        flags >>= 1;
        System.out.println("shifted " + flags);
        flags = (byte) ((flags & 0xFF) >>> 1);
        System.out.println("unsigned shift " + flags);

        byte[] raw = { (byte) 0x7F, (byte) 0x80, (byte) 0xFF, 0, (byte) 0xC3, 0x12, (byte) 0xFE, 0x01 };
        for (int i = 0; i + 1 < raw.length; i += 2) {
            short word = (short) ((raw[i] << 8) | (raw[i + 1] & 0xFF));
            int wrong = (raw[i] << 8) | raw[i + 1];
            System.out.println("word " + word + " hi " + raw[i] + " lo " + (raw[i + 1] & 0xFF) + " wrong " + (short) wrong);
        }

        short s = (short) 0x8001;
        System.out.println("s " + s + " >>1 " + (s >> 1) + " (byte) " + (byte) s + " (short)(s<<1) " + (short) (s << 1));
        int nibbles = 0;
        for (int i = 0; i < 4; i++) nibbles = (nibbles << 4) | (i * 3 + 1);
        System.out.println("nibbles " + (short) nibbles + " third " + ((nibbles >> 4) & 0xF));

        // Parity and population count.
        int[] values = { 0, 1, 0x55, 0x7FFF, 0x1234, 255 };
        for (int i = 0; i < values.length; i++) {
            int v = values[i], bits = 0;
            while (v != 0) { bits += v & 1; v >>>= 1; }
            System.out.print(values[i] + ":" + bits + (bits % 2 == 0 ? "e " : "o "));
        }
        System.out.println();

        char c = 'a';
        c += 2;
        char d = (char) (c - 32);
        c++;
        char e = (char) ('0' + 7);
        System.out.println(c + " " + d + " " + e + " " + (char) (e + 1) + " " + (int) c + " " + (c - 'a') + " " + (char) ('z' - 25));
        String word = "Hello, World";
        StringBuffer rot = new StringBuffer();
        for (int i = 0; i < word.length(); i++) {
            char ch = word.charAt(i);
            if (ch >= 'a' && ch <= 'z') ch = (char) ('a' + (ch - 'a' + 13) % 26);
            else if (ch >= 'A' && ch <= 'Z') ch = (char) ('A' + (ch - 'A' + 13) % 26);
            rot.append(ch);
        }
        System.out.println(rot);
        byte small = -128;
        small--;
        short big = 32767;
        big++;
        System.out.println("wrap " + small + " " + big);
    }
}
