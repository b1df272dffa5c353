package java.lang;

/**
 * A method was called at a time it cannot be carried out.
 */
public class IllegalStateException extends RuntimeException {
    /** Creates the exception without a message. */
    public IllegalStateException() {
    }

    /**
     * Creates the exception with a message.
     *
     * @param message the message, may be null
     */
    public IllegalStateException(String message) {
        super(message);
    }
}
