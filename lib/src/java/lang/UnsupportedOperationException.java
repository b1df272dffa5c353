package java.lang;

/**
 * An operation this module cannot carry out, such as a native method the virtual module does not model (fault code {@link Throwable#VM_UNSUPPORTED_NATIVE}).
 */
public class UnsupportedOperationException extends RuntimeException {
    /** Creates the exception without a message. */
    public UnsupportedOperationException() {
    }

    /**
     * Creates the exception with a message.
     *
     * @param message the message, may be null
     */
    public UnsupportedOperationException(String message) {
        super(message);
    }
}
