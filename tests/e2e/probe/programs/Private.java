// Nested and inner classes changing the outer class's private fields with increments and compound operators.
public class Private {
    private static int total;
    private static byte small = 120;
    private static char letter = 'a';
    private int count;
    private short level = 32000;
    private String log = "";

    static class Counter {
        int bump(Private p) {
            int before = total++;
            int after = ++total;
            total += 10;
            small += 10;
            letter++;
            p.count += before + after;
            p.level += 800;
            p.log += "c";
            return p.count++ + --p.count;
        }
    }

    class Helper {
        int go() {
            count *= 3;
            total -= count;
            log += count;
            return -count-- + level--;
        }
    }

    public static void main() {
        Private p = new Private();
        Counter c = new Counter();
        System.out.println(c.bump(p) + " " + total + " " + small + " " + letter + " " + p.count + " " + p.level + " " + p.log);
        Helper h = p.new Helper();
        System.out.println(h.go() + " " + total + " " + p.count + " " + p.level + " " + p.log);
        System.out.println(c.bump(p) + " " + h.go() + " " + total + " " + small + " " + (int) letter + " " + p.count + " " + p.log);
    }
}
