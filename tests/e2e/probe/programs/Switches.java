// Dense and sparse switches on ints and chars, at the 16-bit ends, with fall-through and defaults in the middle.
public class Switches {
    static String dense(int x) {
        switch (x) {
            case -3: return "m3";
            case -2: return "m2";
            case -1:
            case 0: return "le0";
            case 1: return "one";
            default: return "other";
            case 2: return "two";
            case 4: return "four";
        }
    }

    static int sparse(int x) {
        switch (x) {
            case -32768: return 1;
            case -1000: return 2;
            case 0: return 3;
            case 77: return 4;
            case 1000: return 5;
            case 32767: return 6;
        }
        return 0;
    }

    static int ends(int x) {
        // a table from -32768 up: the range must not overflow
        switch (x) {
            case -32768: return 10;
            case -32767: return 11;
            case -32766: return 12;
            case -32765: return 13;
        }
        return -1;
    }

    static int top(int x) {
        switch (x) {
            case 32764: return 20;
            case 32765: return 21;
            case 32766: return 22;
            case 32767: return 23;
        }
        return -1;
    }

    static String kind(char c) {
        switch (c) {
            case 'a': case 'e': case 'i': case 'o': case 'u': return "vowel";
            case ' ': case '\t': case '\n': return "blank";
            case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9': return "digit";
            case '~': return "tilde";
            case '!': return "bang";
            default:
                if (c >= 'a' && c <= 'z') return "consonant";
                return "other";
        }
    }

    static int fall(int x) {
        int r = 0;
        switch (x) {
            case 1: r += 1;
            case 2: r += 10;
            case 3: r += 100; break;
            case 4: r += 1000;
            default: r += 10000;
        }
        return r;
    }

    static int nested(int a, int b) {
        switch (a) {
            case 0:
                switch (b) {
                    case 0: return 0;
                    case 1: return 1;
                    default: return 2;
                }
            case 1:
                switch (b * 100) {
                    case 100: return 11;
                    case 5000: return 15;
                }
                break;
        }
        return -9;
    }

    static int loopSwitch() {
        int total = 0;
        outer:
        for (int i = 0; i < 20; i++) {
            switch (i % 5) {
                case 0: continue;
                case 1: total += i; break;
                case 3: if (i > 12) break outer; total -= 1; break;
                default: total += 100;
            }
            total++;
        }
        return total;
    }

    static int sideEffects;
    static int next() { return sideEffects++; }

    static byte b(int v) { return (byte) v; }

    public static void main() {
        for (int i = -5; i <= 6; i++) System.out.print(dense(i) + " ");
        System.out.println();
        int[] keys = { -32768, -32767, -1000, -1, 0, 1, 77, 999, 1000, 32766, 32767 };
        for (int i = 0; i < keys.length; i++)
            System.out.print(sparse(keys[i]) + "," + ends(keys[i]) + "," + top(keys[i]) + " ");
        System.out.println();
        for (int i = -32768; i < -32762; i++) System.out.print(ends(i) + " ");
        for (int i = 32767; i > 32762; i--) System.out.print(top(i) + " ");
        System.out.println();
        String text = "hi 42!~ zq\tx";
        for (int i = 0; i < text.length(); i++) System.out.print(kind(text.charAt(i)) + " ");
        System.out.println();
        for (int i = 0; i < 6; i++) System.out.print(fall(i) + " ");
        System.out.println();
        System.out.println(nested(0, 0) + " " + nested(0, 1) + " " + nested(0, 7) + " " + nested(1, 1) + " "
                + nested(1, 50) + " " + nested(1, 2) + " " + nested(2, 0));
        System.out.println(loopSwitch());
        for (int i = 0; i < 4; i++) {
            switch (next()) {
                case 0: System.out.print("zero "); break;
                case 2: System.out.print("two "); break;
                default: System.out.print("d" + sideEffects + " ");
            }
        }
        System.out.println();
        switch (b(200)) {
            case -56: System.out.println("byte -56"); break;
            default: System.out.println("byte other");
        }
        char c = (char) ('a' + 25);
        switch (c) {
            case 'z': System.out.println("z"); break;
            default: System.out.println("not z");
        }
    }
}
