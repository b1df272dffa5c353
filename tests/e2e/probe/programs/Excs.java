// A custom exception hierarchy: catch order, rethrow, replacement in finally, and exceptions out of nested calls.
public class Excs {
    static class AppError extends Exception {
        int code;
        AppError(String m, int code) { super(m); this.code = code; }
    }

    static class IoError extends AppError {
        IoError(String m) { super("io: " + m, 10); }
    }

    static class ParseError extends AppError {
        int pos;
        ParseError(String m, int pos) { super(m, 20); this.pos = pos; }
        public String getMessage() { return super.getMessage() + " at " + pos; }
    }

    static class Fatal extends RuntimeException {
        Fatal(String m) { super(m); }
    }

    static StringBuffer log = new StringBuffer();

    static void work(int kind) throws AppError {
        log.append('w').append(kind);
        try {
            switch (kind) {
                case 0: return;
                case 1: throw new IoError("disk");
                case 2: throw new ParseError("bad token", 7);
                case 3: throw new AppError("plain", 3);
                case 4: throw new Fatal("boom");
                case 5: int[] a = new int[2]; a[kind] = 1; break;
                case 6: Object o = null; o.toString(); break;
                default: throw new IllegalArgumentException("kind " + kind);
            }
        } finally {
            log.append('f');
        }
    }

    static String classify(int kind) {
        try {
            work(kind);
            return "ok";
        } catch (ParseError e) {
            return "parse(" + e.code + "," + e.pos + "," + e.getMessage() + ")";
        } catch (IoError e) {
            return "io(" + e.code + "," + e.getMessage() + ")";
        } catch (AppError e) {
            return "app(" + e.code + "," + e.getMessage() + ")";
        } catch (ArrayIndexOutOfBoundsException e) {
            return "index";
        } catch (RuntimeException e) {
            return "runtime(" + (e instanceof Fatal) + "," + (e instanceof NullPointerException) + ")";
        }
    }

    static void rethrow(int kind) throws AppError {
        try {
            work(kind);
        } catch (AppError e) {
            log.append('r');
            if (e.code == 10) throw new ParseError("wrapped " + e.getMessage(), e.code);
            throw e;
        }
    }

    static int replaced() {
        try {
            try {
                throw new Fatal("first");
            } finally {
                log.append('x');
                if (log.length() > 0) throw new Fatal("second");
            }
        } catch (Fatal f) {
            return f.getMessage().length();
        }
    }

    static int depth(int n) throws AppError {
        if (n == 0) throw new ParseError("deep", 99);
        try {
            return depth(n - 1) + 1;
        } finally {
            log.append(n % 10);
        }
    }

    public static void main() {
        for (int k = 0; k <= 7; k++) System.out.println(k + " " + classify(k));
        System.out.println(log);
        log.setLength(0);
        for (int k = 0; k <= 3; k++) {
            try {
                rethrow(k);
                System.out.println("rethrow " + k + " none");
            } catch (ParseError e) {
                System.out.println("rethrow " + k + " parse " + e.getMessage());
            } catch (AppError e) {
                System.out.println("rethrow " + k + " app " + e.getMessage());
            }
        }
        System.out.println(log);
        log.setLength(0);
        System.out.println(replaced() + " " + log);
        log.setLength(0);
        try {
            depth(12);
        } catch (AppError e) {
            System.out.println(e.getMessage() + " " + log);
        }
        Throwable t = new IoError("x");
        System.out.println((t instanceof Exception) + " " + (t instanceof AppError) + " " + (t instanceof RuntimeException)
                + " " + (t instanceof ParseError));
        try {
            throw (Exception) t;
        } catch (Exception e) {
            System.out.println("same object " + (e == t));
        }
    }
}
