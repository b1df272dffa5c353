// User exceptions thrown through several frames; finally with return; try inside loops with break and continue.
public class Faults {
    static class AppException extends Exception {
        int code;

        AppException(String message, int code) {
            super(message);
            this.code = code;
        }
    }

    static class NotFound extends AppException {
        NotFound(String what) {
            super("not found: " + what, 404);
        }
    }

    static class Broken extends RuntimeException {
        Broken(String m) {
            super(m);
        }
    }

    static int depth;
    static StringBuffer log = new StringBuffer();

    static int find(String[] items, String key, int from) throws AppException {
        depth++;
        try {
            if (from >= items.length)
                throw new NotFound(key);
            if (items[from] == null)
                throw new AppException("hole at " + from, 500);
            if (items[from].equals(key))
                return from;
            return find(items, key, from + 1);
        } finally {
            depth--;
            log.append(from);
        }
    }

    static int finallyWins() {
        int x = 1;
        try {
            x = 2;
            return x;
        } finally {
            x = 3;
            log.append("[f").append(x).append(']');
        }
    }

    static int finallyOverrides() {
        try {
            throw new Broken("lost");
        } finally {
            return 7;
        }
    }

    static int nestedFinally() {
        int r = 0;
        try {
            try {
                r += 1;
                throw new Broken("inner");
            } finally {
                r += 10;
            }
        } catch (Broken b) {
            r += 100;
            log.append(b.getMessage());
        } finally {
            r += 1000;
        }
        return r;
    }

    static String loop() {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < 8; i++) {
            try {
                if (i == 1)
                    continue;
                if (i == 3)
                    throw new Broken("three");
                if (i == 6)
                    break;
                sb.append(i);
            } catch (Broken b) {
                sb.append('x');
                continue;
            } finally {
                sb.append('.');
            }
            sb.append(';');
        }
        int j = 0;
        outer:
        while (true) {
            for (int k = 0; k < 5; k++) {
                try {
                    j++;
                    if (k == 2)
                        continue outer;
                    if (j > 9)
                        break outer;
                } finally {
                    sb.append(k);
                }
            }
        }
        sb.append('/').append(j);
        return sb.toString();
    }

    static void rethrow(int n) throws AppException {
        try {
            if (n == 0)
                throw new AppException("bottom", n);
            rethrow(n - 1);
        } catch (AppException e) {
            e.code = e.code * 2 + 1;
            throw e;
        }
    }

    public static void main() {
        String[] items = { "a", "b", null, "d" };
        String[] keys = { "a", "b", "d", "z" };
        for (int i = 0; i < keys.length; i++) {
            try {
                System.out.println(keys[i] + " at " + find(items, keys[i], 0));
            } catch (NotFound e) {
                System.out.println("NF " + e.getMessage() + " " + e.code);
            } catch (AppException e) {
                System.out.println("AE " + e.getMessage() + " " + e.code);
            }
            System.out.println("depth " + depth + " log " + log);
            log.setLength(0);
        }
        String[] full = { "p", "q" };
        try {
            find(full, "r", 0);
        } catch (AppException e) {
            System.out.println(e.getMessage() + " " + e.code + " " + (e instanceof NotFound));
        }
        System.out.println(finallyWins() + " " + log);
        System.out.println(finallyOverrides());
        log.setLength(0);
        System.out.println(nestedFinally() + " " + log);
        System.out.println(loop());
        try {
            rethrow(4);
        } catch (AppException e) {
            System.out.println(e.getMessage() + " " + e.code);
        }
        try {
            Object o = null;
            try {
                o.toString();
            } finally {
                System.out.println("finally before the catch");
            }
        } catch (NullPointerException e) {
            System.out.println("caught NPE");
        }
        int[] a = new int[3];
        int caught = 0;
        for (int i = -1; i <= 3; i++) {
            try {
                a[i] = 10 / (i - 1);
            } catch (ArithmeticException e) {
                caught += 100;
            } catch (ArrayIndexOutOfBoundsException e) {
                caught += 1;
            }
        }
        System.out.println("caught " + caught + " " + a[0] + " " + a[2]);
        try {
            throw new Broken("end");
        } catch (RuntimeException e) {
            System.out.println("runtime " + e.getMessage());
        }
    }
}
