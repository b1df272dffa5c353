// Integer overflow made explicit with casts to short, so that the module and a 32-bit int agree.
public class Wrap {
    static short hash(String s) {
        short h = 0;
        for (int i = 0; i < s.length(); i++) h = (short) (31 * h + s.charAt(i));
        return h;
    }

    static short fib(int n) {
        short a = 0, b = 1;
        for (int i = 0; i < n; i++) { short t = (short) (a + b); a = b; b = t; }
        return a;
    }

    static short lcg(short seed) { return (short) (seed * 25173 + 13849); }

    public static void main() {
        System.out.println(hash("hello") + " " + hash("the quick brown fox") + " " + hash(""));
        System.out.println(fib(20) + " " + fib(23) + " " + fib(24) + " " + fib(30));
        short seed = 1;
        for (int i = 0; i < 6; i++) { seed = lcg(seed); System.out.print(seed + " "); }
        System.out.println();
        int max = 32767, min = -32768;
        System.out.println((short) (max + 1) + " " + (short) (min - 1) + " " + (short) (max * 2) + " " + (short) (min * -1)
                + " " + (short) -min + " " + (short) (max + max + 2));
        int m1 = -1;
        System.out.println((short) (min / m1) + " " + (min % m1) + " " + (short) (min * m1));
        short acc = 0;
        for (int i = 0; i < 100; i++) acc += (short) (i * 997);
        System.out.println("acc " + acc);
        short sh = 1;
        for (int i = 0; i < 20; i++) sh <<= 1;
        short prod = (short) (300 * 300);
        System.out.println(sh + " " + prod + " " + (short) (prod * prod) + " " + (short) (0x4000 << 1) + " " + (short) (1 << 15));
        int checksum = 0;
        byte[] data = { 1, 2, (byte) 250, (byte) 255, 127, -128 };
        for (int i = 0; i < data.length; i++) {
            checksum = (short) ((checksum << 3) ^ (data[i] & 0xFF) ^ (checksum >> 13 & 7));
        }
        System.out.println("checksum " + checksum);
        short cnt = 32760;
        int steps = 0;
        while (cnt > 0) { cnt += 3; steps++; }
        System.out.println("wrapped after " + steps + " to " + cnt);
    }
}
