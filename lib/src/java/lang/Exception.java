package java.lang;

/**
 * Conditions a program may want to catch.
 */
public class Exception extends Throwable {
    /** Creates the exception without a message. */
    public Exception() {
    }

    /**
     * Creates the exception with a message.
     *
     * @param message the message, may be null
     */
    public Exception(String message) {
        super(message);
    }
}
