// Anonymous classes with constructor arguments, instance initialisers, in static code and nested in each other.
public class Anon {
    static abstract class Counter {
        int n;
        String name;
        Counter(String name, int start) { this.name = name; n = start; }
        abstract int step();
        int run(int times) { for (int i = 0; i < times; i++) n += step(); return n; }
        public String toString() { return name + "=" + n; }
    }

    static Counter byTwo = new Counter("two", 0) {
        int step() { return 2; }
    };

    int base = 10;

    Counter make(final int mul) {
        return new Counter("mul" + mul, base) {
            int steps;
            {
                steps = mul * 100;
                name = name + "!";
            }
            int step() {
                steps++;
                Counter inner = new Counter("in", mul) {
                    int step() { return n + base; }
                };
                return inner.run(1) + steps % 2;
            }
        };
    }

    public static void main() {
        System.out.println(byTwo.run(5) + " " + byTwo);
        Anon o = new Anon();
        Counter c = o.make(3);
        System.out.println(c + " " + c.run(2) + " " + c);
        o.base = -1;
        System.out.println(c.run(1) + " " + c);
        Counter[] cs = new Counter[3];
        for (int i = 0; i < cs.length; i++) {
            final int k = i;
            cs[i] = new Counter("c" + i, i) {
                int step() { return k * k - n; }
            };
        }
        for (int i = 0; i < cs.length; i++) System.out.print(cs[i].run(3) + " " + cs[i] + "; ");
        System.out.println();
    }
}
