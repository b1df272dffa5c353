// Exceptions thrown deep through finally blocks, from constructors and static initialisers.
public class DeepExc {
    static class Fault extends Exception {
        int code;
        Fault(String msg, int code) { super(msg); this.code = code; }
    }

    static class Trail {
        static StringBuffer steps = new StringBuffer();
        static void add(String s) { steps.append(s).append(','); }
        static String take() { String t = steps.toString(); steps.setLength(0); return t; }
    }

    static class Config {
        static int value;
        static String status;
        static {
            try {
                value = parse("12x");
                status = "parsed";
            } catch (NumberFormatException e) {
                value = -1;
                status = "default";
            } finally {
                status += "+";
            }
        }
        static int parse(String s) { return Integer.parseInt(s); }
    }

    static class Resource {
        String name;
        boolean open;
        Resource(String name, boolean fail) throws Fault {
            this.name = name;
            try {
                Trail.add("open " + name);
                if (fail) throw new Fault("cannot open " + name, 3);
                open = true;
            } finally {
                Trail.add("ctor-finally " + name);
            }
        }
    }

    static int level(int n, int failAt) throws Fault {
        try {
            if (n == failAt) throw new Fault("at " + n, n);
            if (n == 0) return 0;
            return level(n - 1, failAt) + 1;
        } finally {
            Trail.add("f" + n);
        }
    }

    static int recover(int n, int failAt) {
        try {
            return level(n, failAt);
        } catch (Fault f) {
            Trail.add("caught " + f.getMessage());
            return -f.code;
        } finally {
            Trail.add("recover-end");
        }
    }

    static int nested() {
        int r = 0;
        try {
            try {
                try {
                    r += 1;
                    throw new IllegalStateException("inner");
                } finally {
                    r += 10;
                    Trail.add("in-finally");
                }
            } catch (IllegalArgumentException wrong) {
                r += 1000;
            } finally {
                r += 100;
            }
        } catch (IllegalStateException right) {
            Trail.add("outer caught " + right.getMessage());
            r *= 2;
        }
        return r;
    }

    static String replaced() {
        try {
            try {
                throw new RuntimeException("first");
            } finally {
                throw new IllegalArgumentException("second");
            }
        } catch (RuntimeException e) {
            return e.getMessage();
        }
    }

    public static void main() {
        System.out.println(recover(5, 3) + " " + Trail.take());
        System.out.println(recover(4, -1) + " " + Trail.take());
        System.out.println(nested() + " " + Trail.take());
        System.out.println(replaced());
        Resource[] rs = new Resource[3];
        String[] names = { "a", "b", "c" };
        for (int i = 0; i < 3; i++) {
            try {
                rs[i] = new Resource(names[i], i == 1);
            } catch (Fault f) {
                Trail.add("skip " + f.code);
            }
        }
        System.out.println((rs[0] != null) + " " + (rs[1] == null) + " " + rs[2].open + " " + Trail.take());
        System.out.println(Config.value + " " + Config.status);
        int depth = 0;
        try {
            depth = level(30, 0);
        } catch (Fault f) {
            depth = f.code;
        }
        String t = Trail.take();
        System.out.println(depth + " " + t.length() + " " + t.substring(0, 9));
    }
}
