// Static nested classes reaching each other's private members through the outer class.
public class Access {
    private static int created;
    private int secret;

    private Access(int secret) { this.secret = secret; created++; }

    private static String describe(Access a) { return "secret=" + a.secret; }

    private int twice() { return secret * 2; }

    static class Factory {
        private int made;
        private static Factory shared;

        private Factory() {}

        static Factory get() {
            if (shared == null) shared = new Factory();
            return shared;
        }

        Access make(int s) {
            made++;
            Access a = new Access(s);
            a.secret += Registry.bonus;
            return a;
        }
    }

    static class Registry {
        private static int bonus = 7;
        private Access[] items = new Access[4];
        private int count;

        void add(Access a) { items[count++] = a; }

        int total() {
            int t = 0;
            for (int i = 0; i < count; i++) t += items[i].twice() + items[i].secret;
            return t;
        }

        private static void raise() { bonus *= 2; }
    }

    static class Auditor {
        static String audit(Registry r, Factory f) {
            Registry.raise();
            r.count--;
            return "made " + f.made + " listed " + r.count + " created " + created + " bonus " + Registry.bonus;
        }
    }

    public static void main() {
        Factory f = Factory.get();
        Registry r = new Registry();
        r.add(f.make(1));
        r.add(Factory.get().make(2));
        System.out.println(describe(r.items[0]) + " " + describe(r.items[1]) + " total " + r.total());
        System.out.println(Auditor.audit(r, f));
        r.add(f.make(3));
        r.items[0].secret++;
        System.out.println(describe(r.items[1]) + " total " + r.total() + " same " + (f == Factory.shared));
        Access a = new Access(-5);
        a.secret <<= 3;
        Factory.shared.made += 10;
        System.out.println(a.twice() + " " + f.made + " " + created);
    }
}
