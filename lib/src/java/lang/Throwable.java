package java.lang;

/**
 * The base class of everything a program can throw, and the place where the
 * module's virtual machine turns the faults it detects into exceptions
 * (which carry no message: their getMessage() is null).
 *
 * <p>When the virtual machine detects a fault in the running program it
 * calls {@link #throwVMException(int)} with one of the {@code VM_} codes
 * below, as if the faulting instruction had made that call; the exception it
 * throws then unwinds the program's frames like any other. Codes and the
 * exceptions they raise:
 *
 * <table>
 * <caption>Fault codes</caption>
 * <tr><th>Code</th><th>Fault</th><th>Raises</th></tr>
 * <tr><td>1 {@link #VM_NULL_POINTER}</td><td>field access, method call, array access or throw on null</td><td>{@link NullPointerException}</td></tr>
 * <tr><td>2 {@link #VM_DIVIDE_BY_ZERO}</td><td>idiv or irem with a zero divisor</td><td>{@link ArithmeticException}</td></tr>
 * <tr><td>3 {@link #VM_ARRAY_INDEX}</td><td>array index below 0 or not below the array's length</td><td>{@link ArrayIndexOutOfBoundsException}</td></tr>
 * <tr><td>4 {@link #VM_NEGATIVE_ARRAY_SIZE}</td><td>newarray or anewarray with a negative length</td><td>{@link NegativeArraySizeException}</td></tr>
 * <tr><td>5 {@link #VM_CLASS_CAST}</td><td>a cast the object's class does not allow (the module checks no casts and never raises it)</td><td>{@link ClassCastException}</td></tr>
 * <tr><td>6 {@link #VM_OUT_OF_MEMORY}</td><td>heap exhausted (only where the machine can still allocate the error)</td><td>{@link OutOfMemoryError}</td></tr>
 * <tr><td>7 {@link #VM_STACK_OVERFLOW}</td><td>a call would grow the stack into the heap or statics</td><td>{@link StackOverflowError}</td></tr>
 * <tr><td>8 {@link #VM_UNSUPPORTED_NATIVE}</td><td>a native method this module (or the virtual module) cannot carry out</td><td>{@link UnsupportedOperationException}</td></tr>
 * <tr><td>9 {@link #VM_ILLEGAL_ARGUMENT}</td><td>a native method called with an argument outside its documented range (a pin number above 15, for instance)</td><td>{@link IllegalArgumentException}</td></tr>
 * <tr><td>any other</td><td>an internal fault of the machine</td><td>{@link InternalError}</td></tr>
 * </table>
 *
 * <p>An exhausted heap throws the program's OutOfMemoryError object, made at
 * start (the image header names its class); so does any other fault while no
 * room is left to create its own exception. {@link #VM_OUT_OF_MEMORY} is for
 * a machine that has room left to create one.
 */
public class Throwable {
    /** Fault code: null reference used. Raises {@link NullPointerException}. */
    public static final int VM_NULL_POINTER = 1;
    /** Fault code: integer division or remainder by zero. Raises {@link ArithmeticException}. */
    public static final int VM_DIVIDE_BY_ZERO = 2;
    /** Fault code: array index out of range. Raises {@link ArrayIndexOutOfBoundsException}. */
    public static final int VM_ARRAY_INDEX = 3;
    /** Fault code: array created with a negative length. Raises {@link NegativeArraySizeException}. */
    public static final int VM_NEGATIVE_ARRAY_SIZE = 4;
    /** Fault code: bad cast. Raises {@link ClassCastException}. */
    public static final int VM_CLASS_CAST = 5;
    /** Fault code: heap exhausted. Raises {@link OutOfMemoryError}. */
    public static final int VM_OUT_OF_MEMORY = 6;
    /** Fault code: stack exhausted. Raises {@link StackOverflowError}. */
    public static final int VM_STACK_OVERFLOW = 7;
    /** Fault code: native method not available. Raises {@link UnsupportedOperationException}. */
    public static final int VM_UNSUPPORTED_NATIVE = 8;
    /** Fault code: native method argument out of range. Raises {@link IllegalArgumentException}. */
    public static final int VM_ILLEGAL_ARGUMENT = 9;

    private String message;

    /** Creates a throwable without a message. */
    public Throwable() {
    }

    /**
     * Creates a throwable with a message.
     *
     * @param message the message, may be null
     */
    public Throwable(String message) {
        this.message = message;
    }

    /**
     * The message given when this throwable was created.
     *
     * @return the message, or null when there is none
     */
    public String getMessage() {
        return message;
    }

    /**
     * The message, as getMessage() gives it, or "Throwable" when there is
     * none (the module keeps no class names at run time).
     *
     * @return a text for this throwable
     */
    public String toString() {
        String m = getMessage();
        return m != null ? m : "Throwable";
    }

    /**
     * Called by the virtual machine when it detects a fault: throws the
     * exception that belongs to the fault code (see the table in the class
     * description). Programs may call it too.
     *
     * @param code one of the {@code VM_} fault codes
     */
    public static void throwVMException(int code) {
        switch (code) {
            case VM_NULL_POINTER:
                throw new NullPointerException();
            case VM_DIVIDE_BY_ZERO:
                throw new ArithmeticException();
            case VM_ARRAY_INDEX:
                throw new ArrayIndexOutOfBoundsException();
            case VM_NEGATIVE_ARRAY_SIZE:
                throw new NegativeArraySizeException();
            case VM_CLASS_CAST:
                throw new ClassCastException();
            case VM_OUT_OF_MEMORY:
                throw new OutOfMemoryError();
            case VM_STACK_OVERFLOW:
                throw new StackOverflowError();
            case VM_UNSUPPORTED_NATIVE:
                throw new UnsupportedOperationException();
            case VM_ILLEGAL_ARGUMENT:
                throw new IllegalArgumentException();
            default:
                throw new InternalError();
        }
    }
}
