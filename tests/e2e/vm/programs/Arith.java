// Integer arithmetic that stays inside 16-bit values.
public class Arith {
    static int gcd(int a, int b) {
        while (b != 0) {
            int t = a % b;
            a = b;
            b = t;
        }
        return a;
    }

    public static void main() {
        int a = 1234, b = 56;
        System.out.println(a + b);
        System.out.println(a - b);
        System.out.println(b - a);
        System.out.println(a * 3);
        System.out.println(a / b);
        System.out.println(a % b);
        System.out.println(-a / b);
        System.out.println(-a % b);
        System.out.println(a / -b);
        System.out.println(a & 0xFF);
        System.out.println(a | 3);
        System.out.println(a ^ 0x5555);
        System.out.println(a << 3);
        System.out.println(a >> 2);
        System.out.println(-a >> 2);
        System.out.println(~a);
        System.out.println(-(-a));
        int c = 10;
        c += 5;
        c *= 2;
        c -= 7;
        c /= 3;
        c %= 5;
        System.out.println(c);
        int i = 5;
        System.out.println(i++ + ++i);
        System.out.println(i--);
        System.out.println(--i);
        System.out.println(gcd(1071, 462));
        System.out.println(Math.abs(-77) + Math.max(3, 9) + Math.min(-4, 2));
        System.out.println(a > b);
        System.out.println(a == b);
        System.out.println(a != b && b > 0);
        System.out.println(a < b || b < 0);
        char ch = 'A';
        ch += 2;
        System.out.println(ch);
        System.out.println((int) ch);
        System.out.println((char) (ch + 1));
        byte by = (byte) 200;
        System.out.println(by);
        short sh = (short) 1000;
        System.out.println(sh * 2);
        int sum = 0;
        for (int k = 1; k <= 100; k++)
            sum += k;
        System.out.println(sum);
        System.out.println(Integer.parseInt("-321") + 1);
        System.out.println(Integer.toString(255, 16));
        System.out.println(Integer.toBinaryString(10));
    }
}
