// tableswitch and lookupswitch.
public class Switches {
    static String day(int d) {
        switch (d) {
        case 0: return "sun";
        case 1: return "mon";
        case 2: return "tue";
        case 3: return "wed";
        case 4: return "thu";
        case 5: return "fri";
        case 6: return "sat";
        default: return "???";
        }
    }

    static int sparse(int k) {
        switch (k) {
        case -500: return 1;
        case 7: return 2;
        case 1000: return 3;
        case 31000: return 4;
        default: return 0;
        }
    }

    static int fall(int k) {
        int r = 0;
        switch (k) {
        case 1:
            r += 1;
        case 2:
            r += 10;
            break;
        case 3:
            r += 100;
        default:
            r += 1000;
        }
        return r;
    }

    static String kind(char c) {
        switch (c) {
        case 'a': case 'e': case 'i': case 'o': case 'u':
            return "vowel";
        case ' ':
            return "space";
        default:
            return "other";
        }
    }

    public static void main() {
        for (int d = -1; d <= 7; d++)
            System.out.print(day(d) + " ");
        System.out.println();
        System.out.println(sparse(-500) + sparse(7) * 10 + sparse(1000) * 100 + sparse(31000) * 1000 + sparse(8));
        for (int k = 0; k <= 4; k++)
            System.out.print(fall(k) + " ");
        System.out.println();
        String s = "a bx";
        for (int i = 0; i < s.length(); i++)
            System.out.println(kind(s.charAt(i)));
        int neg = -3;
        switch (neg) {
        case -3:
            System.out.println("minus three");
            break;
        case -2:
            System.out.println("minus two");
            break;
        case -1:
            System.out.println("minus one");
            break;
        }
    }
}
