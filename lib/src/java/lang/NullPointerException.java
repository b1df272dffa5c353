package java.lang;

/**
 * A null reference was used where an object is needed (fault code {@link Throwable#VM_NULL_POINTER}).
 */
public class NullPointerException extends RuntimeException {
    /** Creates the exception without a message. */
    public NullPointerException() {
    }

    /**
     * Creates the exception with a message.
     *
     * @param message the message, may be null
     */
    public NullPointerException(String message) {
        super(message);
    }
}
