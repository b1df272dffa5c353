// Short-circuit operators with side effects, do/while and labelled loops, and conditional chains.
public class Logic {
    static StringBuffer trace = new StringBuffer();
    static boolean t(char c) { trace.append(c); return true; }
    static boolean f(char c) { trace.append(c); return false; }

    static String grade(int score) {
        return score >= 90 ? "A" : score >= 80 ? "B" : score >= 70 ? "C" : score < 0 ? "?" : "F";
    }

    public static void main() {
        boolean r1 = f('a') && t('b') || t('c') && f('d') || t('e');
        boolean r2 = (t('f') | f('g')) & (f('h') ^ t('i'));
        boolean r3 = !(f('j') || f('k')) && !t('l');
        System.out.println(r1 + " " + r2 + " " + r3 + " " + trace);
        int i = 0, n = 0;
        do { n += i; i += 3; } while (i < 20 && n < 30);
        System.out.println(i + " " + n);
        int found = -1;
        search:
        for (int a = 1; a < 30; a++) {
            for (int b = a; b < 30; b++) {
                int c2 = a * a + b * b;
                for (int c = b; c * c <= c2; c++) {
                    if (c * c == c2 && a + b + c == 24) { found = a * 100 + b * 10 + c; break search; }
                    if (c > 25) continue search;
                }
            }
        }
        System.out.println("found " + found);
        int[] scores = { 95, 85, 75, 65, -1, 90, 80, 70, 0 };
        for (int k = 0; k < scores.length; k++) System.out.print(grade(scores[k]));
        System.out.println();
        int x = 5;
        x = x++ + ++x;
        int y = 10;
        y += y++ * 2 - --y;
        int z = 3;
        int w = z-- - --z;
        System.out.println(x + " " + y + " " + z + " " + w);
        int count = 0;
        for (int p = 0, q = 10; p < q; p += 2, q--) count++;
        System.out.println(count);
        boolean flag = false;
        int loops = 0;
        while (!flag) { loops++; flag = loops * loops > 50; }
        System.out.println(loops);
        int bits = 0;
        for (int v = 0x5A5A; v != 0; v &= v - 1) bits++;
        System.out.println(bits);
    }
}
