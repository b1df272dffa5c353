// Integer arithmetic near the 16-bit limits, with every result in range for a 32-bit int too.
public class Numbers {
    static int field = 100;
    int inst = -200;
    static short sfield = 30000;
    static byte bfield = 100;

    public static void main() {
        int[] as = { 7, -7, 32767, -32767, -32768, 1, 0, 100 };
        int[] bs = { 3, -3, 2, 10, 7, -1, 5, -9 };
        for (int i = 0; i < as.length; i++) {
            int a = as[i], b = bs[i];
            String line = a + " " + b + ": " + (a / b) + " " + (a % b);
            if (!(a == -32768 && b == -1))
                System.out.println(line);
        }
        System.out.println(32767 - 1 + " " + (-32767 - 1) + " " + (16383 + 16384) + " " + (-16384 * 2) + " " + (181 * 181));
        int x = 1;
        for (int i = 0; i < 14; i++)
            x <<= 1;
        System.out.println(x + " " + (x >> 3) + " " + (x >>> 3) + " " + (-x >> 2));
        int neg = -1000;
        System.out.println((neg >> 1) + " " + (neg >> 4) + " " + (neg / 16) + " " + (neg % 16) + " " + (neg & 15));
        System.out.println((0x5555 & 0x0FF0) + " " + (0x5555 | 0x0FF0) + " " + (0x5555 ^ 0x0FF0) + " " + (~0x5555) + " "
                + (~-1));
        int y = 10;
        y += 5;
        y -= 20;
        y *= -300;
        y /= 7;
        y %= 100;
        y <<= 3;
        y >>= 1;
        y |= 0x100;
        y &= 0x1FF;
        y ^= 0x0F;
        System.out.println("y " + y);
        field *= 300;
        field -= 10000;
        field /= -3;
        Numbers n = new Numbers();
        n.inst *= 150;
        n.inst += 32767;
        n.inst >>= 2;
        sfield += 2767;
        bfield += 27;
        System.out.println(field + " " + n.inst + " " + sfield + " " + bfield);
        int[] arr = { 1, 2, 3 };
        arr[0] += 32000;
        arr[1] *= -16000;
        arr[2] <<= 13;
        arr[arr.length - 1] -= 1;
        System.out.println(arr[0] + " " + arr[1] + " " + arr[2]);
        int big = 300, small = -300;
        System.out.println((byte) big + " " + (byte) small + " " + (short) 32767 + " " + (byte) 127 + " " + (byte) 128
                + " " + (byte) -129 + " " + (char) 65 + " " + (int) 'z' + " " + (short) (byte) 200);
        byte b = 120;
        b += 10;
        short s = 32000;
        s += 767;
        byte b2 = (byte) (b * 2);
        b++;
        System.out.println(b + " " + s + " " + b2);
        int i = 32766;
        i++;
        int j = -32767;
        j--;
        System.out.println(i + " " + j + " " + (i == 32767) + " " + (j == -32768));
        int k = 5;
        int r = k++ + ++k - k-- * 2 + --k;
        System.out.println(k + " " + r);
        boolean t = true, f = false;
        System.out.println((t & f) + " " + (t | f) + " " + (t ^ t) + " " + !f + " " + (f || t && !f));
        int gcd = gcd(32760, 1365);
        System.out.println("gcd " + gcd + " lcm/... " + (32760 / gcd) * 3);
        int isq = 0;
        while (isq + 1 <= 32767 / (isq + 1))
            isq++;
        System.out.println("isqrt " + isq);
        int c = 0;
        for (int q = 0; q < 16; q++) {
            int v = -32768 + q * 4096;
            c += v >> 12;
        }
        System.out.println("sum " + c);
        System.out.println(-(-32767) + " " + (0 - 32768 + 1) + " " + (-5 / 2) + " " + (-5 % 2) + " " + (5 % -2) + " " + (-5 >> 1));
        System.out.println(Math.abs(-32767) + " " + Math.max(-32768, -32767));
    }

    static int gcd(int a, int b) {
        return b == 0 ? a : gcd(b, a % b);
    }
}
