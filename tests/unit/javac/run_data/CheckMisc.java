// Prints results of the class library's methods for values that stay within
// 16 bits, so the output on the module equals the output on a JVM.
public class CheckMisc {
    static void buffers() {
        StringBuffer b = new StringBuffer();
        Check.show("empty", b.toString());
        Check.show("length 0", b.length());
        for (int i = 0; i < 30; i++)
            b.append(i % 10);
        Check.show("grown", b.toString());
        Check.show("length 30", b.length());
        b.setLength(5);
        Check.show("setLength 5", b.toString());
        b.setCharAt(0, 'X');
        Check.show("setCharAt", b.toString());
        b.insert(0, '<').insert(b.length(), '>').insert(3, '-');
        Check.show("insert", b.toString());
        b.reverse();
        Check.show("reverse", b.toString());
        Check.show("charAt 1", String.valueOf(b.charAt(1)));
        b = new StringBuffer("start");
        b.append(' ').append(-32768).append(' ').append(true).append(false).append((String) null).append((Object) null).append(new char[] {'x', 'y'});
        Check.show("append", b.toString());
        b = new StringBuffer(0);
        b.append("abc").append('d').append(12345);
        Check.show("from zero", b.toString());
        b.setLength(10);
        Check.show("padded length", b.length());
        Check.show("padded 9", (int) b.charAt(9));
        try {
            b.charAt(10);
        } catch (StringIndexOutOfBoundsException e) {
            Check.show("charAt 10", "StringIndexOutOfBoundsException");
        }
        try {
            b.setLength(-1);
        } catch (IndexOutOfBoundsException e) {
            Check.show("setLength -1", "IndexOutOfBoundsException");
        }
    }

    static void exceptions() {
        int zero = 0;
        int[] a = new int[2];
        Object o = null;
        try {
            Check.show("div", 5 / zero);
        } catch (ArithmeticException e) {
            Check.show("div", "ArithmeticException");
        }
        try {
            Check.show("rem", 5 % zero);
        } catch (ArithmeticException e) {
            Check.show("rem", "ArithmeticException");
        }
        try {
            a[2] = 1;
        } catch (ArrayIndexOutOfBoundsException e) {
            Check.show("index", "ArrayIndexOutOfBoundsException");
        }
        try {
            a[-1] = 1;
        } catch (IndexOutOfBoundsException e) {
            Check.show("index -1", "IndexOutOfBoundsException");
        }
        try {
            a = new int[zero - 1];
        } catch (NegativeArraySizeException e) {
            Check.show("negative", "NegativeArraySizeException");
        }
        try {
            Check.show("null", o.equals(a));
        } catch (NullPointerException e) {
            Check.show("null", "NullPointerException");
        }
        try {
            throw new IllegalStateException("state");
        } catch (RuntimeException e) {
            Check.show("message", e.getMessage());
        }
        try {
            throw new Error();
        } catch (Throwable e) {
            Check.show("no message", e.getMessage() == null);
        }
        try {
            try {
                throw new Exception("inner");
            } finally {
                Check.show("finally", true);
            }
        } catch (Exception e) {
            Check.show("after finally", e.getMessage());
        }
    }

    static void printing() {
        System.out.println("text");
        System.out.println(-32768);
        System.out.println(32767);
        System.out.println(0);
        System.out.println('c');
        System.out.println(true);
        System.out.println(false);
        System.out.println(new char[] {'c', 'h'});
        System.out.println((String) null);
        System.out.println((Object) "object");
        System.out.print("no line end ");
        System.out.print(5);
        System.out.print('/');
        System.out.print(false);
        System.out.println();
        System.out.println("a long line that is longer than thirty-two characters, so that it goes out in pieces: 0123456789012345678901234567890123456789");
        char[] many = new char[70];
        for (int i = 0; i < many.length; i++)
            many[i] = (char) ('a' + i % 26);
        System.out.println(many);
    }

    // Constants read through an object, and an inner object made through an
    // outer one: the compiler checks the reference for null on its own.
    static final int STATIC_CONSTANT = 7;
    final int instanceConstant = 5;

    class Inner {
        int outerValue() {
            return instanceConstant;
        }
    }

    static void constantsThroughObjects() {
        CheckMisc some = new CheckMisc();
        CheckMisc none = null;
        Check.show("instance constant", some.instanceConstant);
        Check.show("static constant", some.STATIC_CONSTANT);
        Check.show("static constant through null", none.STATIC_CONSTANT);
        Check.show("inner", some.new Inner().outerValue());
        try {
            Check.show("instance constant through null", none.instanceConstant);
        } catch (NullPointerException e) {
            Check.show("instance constant through null", "NullPointerException");
        }
        try {
            Check.show("inner through null", none.new Inner().outerValue());
        } catch (NullPointerException e) {
            Check.show("inner through null", "NullPointerException");
        }
    }

    public static void main() {
        buffers();
        exceptions();
        printing();
        constantsThroughObjects();
    }

    // Entry point on a JVM, where the same program gives the expected output.
    public static void main(String[] args) {
        main();
    }
}
