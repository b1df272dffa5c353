package java.lang;

/**
 * Exceptions that need not be declared: faults of the program's logic.
 */
public class RuntimeException extends Exception {
    /** Creates the exception without a message. */
    public RuntimeException() {
    }

    /**
     * Creates the exception with a message.
     *
     * @param message the message, may be null
     */
    public RuntimeException(String message) {
        super(message);
    }
}
