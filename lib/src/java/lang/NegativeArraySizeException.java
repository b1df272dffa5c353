package java.lang;

/**
 * An array was created with a negative length (fault code {@link Throwable#VM_NEGATIVE_ARRAY_SIZE}).
 */
public class NegativeArraySizeException extends RuntimeException {
    /** Creates the exception without a message. */
    public NegativeArraySizeException() {
    }

    /**
     * Creates the exception with a message.
     *
     * @param message the message, may be null
     */
    public NegativeArraySizeException(String message) {
        super(message);
    }
}
