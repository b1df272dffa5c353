package java.lang;

/**
 * An integer division or remainder by zero (fault code {@link Throwable#VM_DIVIDE_BY_ZERO}).
 */
public class ArithmeticException extends RuntimeException {
    /** Creates the exception without a message. */
    public ArithmeticException() {
    }

    /**
     * Creates the exception with a message.
     *
     * @param message the message, may be null
     */
    public ArithmeticException(String message) {
        super(message);
    }
}
