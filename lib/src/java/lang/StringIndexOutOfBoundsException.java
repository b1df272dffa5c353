package java.lang;

/**
 * A string or string buffer index out of range.
 */
public class StringIndexOutOfBoundsException extends IndexOutOfBoundsException {
    /** Creates the exception without a message. */
    public StringIndexOutOfBoundsException() {
    }

    /**
     * Creates the exception with a message.
     *
     * @param message the message, may be null
     */
    public StringIndexOutOfBoundsException(String message) {
        super(message);
    }
}
