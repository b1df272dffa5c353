package java.lang;

/**
 * An index of an array, a string or a buffer was out of range.
 */
public class IndexOutOfBoundsException extends RuntimeException {
    /** Creates the exception without a message. */
    public IndexOutOfBoundsException() {
    }

    /**
     * Creates the exception with a message.
     *
     * @param message the message, may be null
     */
    public IndexOutOfBoundsException(String message) {
        super(message);
    }
}
