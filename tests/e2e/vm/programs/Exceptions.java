// Nested try/catch/finally, a rethrow, VM faults caught as exceptions.
public class Exceptions {
    static class AppException extends RuntimeException {
        int code;

        AppException(String message, int code) {
            super(message);
            this.code = code;
        }
    }

    static int depth(int n) {
        if (n == 0)
            throw new AppException("bottom", 42);
        try {
            return depth(n - 1);
        } finally {
            System.out.println("unwind " + n);
        }
    }

    static int withFinally(int x) {
        try {
            if (x > 0)
                return x * 2;
            System.out.println("not positive");
        } finally {
            System.out.println("finally " + x);
        }
        return -1;
    }

    static void rethrow() {
        try {
            int[] a = new int[2];
            a[5] = 1;
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("caught index, rethrowing");
            throw e;
        }
    }

    public static void main() {
        try {
            depth(3);
        } catch (AppException e) {
            System.out.println("caught " + e.getMessage() + " " + e.code);
        }
        System.out.println(withFinally(4));
        System.out.println(withFinally(-4));
        try {
            try {
                rethrow();
            } catch (IllegalStateException e) {
                System.out.println("wrong handler");
            } finally {
                System.out.println("inner finally");
            }
        } catch (RuntimeException e) {
            System.out.println("outer caught rethrown");
        }
        int zero = 0;
        try {
            System.out.println(10 / zero);
        } catch (ArithmeticException e) {
            System.out.println("division by zero");
        }
        String nothing = null;
        try {
            System.out.println(nothing.length());
        } catch (NullPointerException e) {
            System.out.println("null pointer");
        }
        try {
            int[] neg = new int[zero - 1];
            System.out.println(neg.length);
        } catch (NegativeArraySizeException e) {
            System.out.println("negative size");
        }
        try {
            throw new IllegalArgumentException("bad");
        } catch (Exception e) {
            System.out.println("generic " + e.getMessage());
        } finally {
            System.out.println("done");
        }
        int count = 0;
        for (int i = 0; i < 3; i++) {
            try {
                if (i == 1)
                    continue;
                count += 10;
            } finally {
                count++;
            }
        }
        System.out.println(count);
    }
}
