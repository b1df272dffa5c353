// Shifts by every count from -33 to 33 on a few values, printed as 16-bit values.
public class Shifts {
    static int h(int[] vs, int n) {
        int hash = 0;
        for (int i = 0; i < vs.length; i++) {
            int v = vs[i];
            hash = (short) (hash * 31 + (short) (v << n));
            hash = (short) (hash * 31 + (short) (v >> n));
        }
        return hash;
    }

    public static void main() {
        int[] vs = { 0, 1, -1, 5, -5, 0x1234, -32768, 32767, 0x00FF, 0x7F00 };
        for (int n = -33; n <= 33; n++) {
            System.out.print(n + ":" + h(vs, n) + " ");
            if ((n + 34) % 8 == 0) System.out.println();
        }
        System.out.println();
        int x = 0x4321;
        System.out.println((short) (x << 4) + " " + (x >> 4) + " " + (x >>> 4) + " " + (x >>> 0) + " " + (x >>> 15));
        int s = 3;
        x = (short) (x << s); System.out.println(x);
        x >>= 2 * s; System.out.println(x);
        int y = -1;
        System.out.println((y >> 1) + " " + (y >> 15) + " " + (y >> 16) + " " + (y >> 31) + " " + (y >> 32));
        int m = 1;
        for (int i = 0; i < 17; i++) { System.out.print((short) m + " "); m <<= 1; }
        System.out.println();
        // masks built from shifts
        for (int bits = 0; bits <= 15; bits++) System.out.print(((1 << bits) - 1) + " ");
        System.out.println();
        System.out.println((short) (0x8000 >> 3) + " " + ((short) 0x8000 >> 3) + " " + (0x00F0 >>> 4));
    }
}
