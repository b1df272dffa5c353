package java.lang;

/**
 * A text that should hold a number does not, or the number is out of range.
 */
public class NumberFormatException extends IllegalArgumentException {
    /** Creates the exception without a message. */
    public NumberFormatException() {
    }

    /**
     * Creates the exception with a message.
     *
     * @param message the message, may be null
     */
    public NumberFormatException(String message) {
        super(message);
    }
}
