// Division and remainder with every sign, by -1 and at the 16-bit ends; Math helpers at their edges.
public class DivRem {
    public static void main() {
        int[] as = { 7, -7, 0, 1, -1, 32767, -32767, -32768, 100, -100 };
        int[] bs = { 2, -2, 3, -3, 1, -1, 7, 32767, -32768, 10 };
        for (int i = 0; i < as.length; i++) {
            for (int j = 0; j < bs.length; j++) {
                int a = as[i], b = bs[j];
                System.out.print((short) (a / b) + "/" + (short) (a % b) + " ");
            }
            System.out.println();
        }
        int min = -32768;
        System.out.println((short) (min / -1) + " " + (min % -1) + " " + (short) (-min) + " " + (short) (min * -1));
        System.out.println((short) Math.abs(min) + " " + Math.abs(-32767) + " " + Math.abs(0) + " " + Math.abs(5));
        System.out.println(Math.min(min, 32767) + " " + Math.max(min, 32767) + " " + Math.min(-1, -1));
        int q = 17;
        q /= -4; System.out.print(q + " ");
        q %= 3; System.out.print(q + " ");
        q = -17; q %= -5; System.out.println(q);
        try {
            System.out.println(5 / (q - q));
        } catch (ArithmeticException e) {
            System.out.println("div by zero caught");
        }
        try {
            System.out.println(5 % (q - q));
        } catch (ArithmeticException e) {
            System.out.println("rem by zero caught");
        }
        int digits = 0;
        for (int v = -32768; v != 0; v /= 10) digits++;
        System.out.println("digits " + digits);
        // floor division by hand
        for (int a = -7; a <= 7; a += 7) {
            int b = 2;
            int fd = a / b - ((a % b != 0 && ((a < 0) != (b < 0))) ? 1 : 0);
            System.out.print(fd + " ");
        }
        System.out.println();
    }
}
