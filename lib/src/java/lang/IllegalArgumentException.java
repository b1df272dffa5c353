package java.lang;

/**
 * A method was given an argument outside its range; the virtual machine raises it for native methods (fault code {@link Throwable#VM_ILLEGAL_ARGUMENT}).
 */
public class IllegalArgumentException extends RuntimeException {
    /** Creates the exception without a message. */
    public IllegalArgumentException() {
    }

    /**
     * Creates the exception with a message.
     *
     * @param message the message, may be null
     */
    public IllegalArgumentException(String message) {
        super(message);
    }
}
