package java.lang;

/**
 * Serious problems a program should not try to catch.
 */
public class Error extends Throwable {
    /** Creates the error without a message. */
    public Error() {
    }

    /**
     * Creates the error with a message.
     *
     * @param message the message, may be null
     */
    public Error(String message) {
        super(message);
    }
}
