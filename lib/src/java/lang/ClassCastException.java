package java.lang;

/**
 * An object was cast to a class it does not belong to; the module does not check casts and never raises it itself.
 */
public class ClassCastException extends RuntimeException {
    /** Creates the exception without a message. */
    public ClassCastException() {
    }

    /**
     * Creates the exception with a message.
     *
     * @param message the message, may be null
     */
    public ClassCastException(String message) {
        super(message);
    }
}
