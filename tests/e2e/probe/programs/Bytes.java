// byte, short and boolean values and arrays: wrap-around on narrowing, compound operators and sign extension.
public class Bytes {
    public static void main() {
        byte b = (byte) 200;
        short s = (short) 40000;
        System.out.println(b + " " + s + " " + (b & 0xFF) + " " + (s & 0x7FFF) / 2);
        b += 100; System.out.print(b + " ");
        b *= 3; System.out.print(b + " ");
        b >>= 1; System.out.print(b + " ");
        b = (byte) (b << 3); System.out.print(b + " ");
        b++; b--; b--; System.out.println(b);
        s += 30000; System.out.print(s + " ");
        s = (short) (s * 7); System.out.print(s + " ");
        s >>>= 2; System.out.println(s);
        byte[] bs = new byte[8];
        for (int i = 0; i < bs.length; i++) bs[i] = (byte) (i * 50 - 100);
        for (int i = 0; i < bs.length; i++) System.out.print(bs[i] + " ");
        System.out.println();
        bs[3] += 200; bs[4] ^= -1; bs[5] <<= 2; bs[6] >>= 1;
        for (int i = 0; i < bs.length; i++) System.out.print(bs[i] + " ");
        System.out.println();
        short[] ss = { -32768, -1, 0, 1, 32767 };
        for (int i = 0; i < ss.length; i++) { ss[i]++; System.out.print(ss[i] + " "); }
        System.out.println();
        boolean[] flags = new boolean[5];
        flags[1] = true; flags[3] = !flags[1];
        flags[4] |= true; flags[2] ^= flags[4]; flags[4] &= false;
        for (int i = 0; i < flags.length; i++) System.out.print(flags[i] ? "T" : "f");
        System.out.println();
        int sum = 0;
        for (byte x = -128; x < 127; x += 17) sum += x;
        System.out.println("sum " + sum);
        char[] raw = new char[3];
        raw[0] = (char) 65; raw[1] = (char) (raw[0] + 1); raw[2] = (char) ('a' - 32 + 2);
        System.out.println(new String(raw) + " " + (byte) 'A' + " " + (short) -1 + " " + (byte) 127 + " " + (byte) 128 + " " + (byte) -129);
        int packed = 0;
        for (int i = 0; i < 4; i++) packed |= ((i + 1) & 0xF) << (4 * i);
        System.out.print((short) packed + " ");
        for (int i = 0; i < 4; i++) System.out.print(((packed >> (4 * i)) & 0xF) + " ");
        System.out.println();
    }
}
