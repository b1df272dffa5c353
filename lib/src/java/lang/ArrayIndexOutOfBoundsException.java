package java.lang;

/**
 * An array index below 0 or not below the array's length (fault code {@link Throwable#VM_ARRAY_INDEX}).
 */
public class ArrayIndexOutOfBoundsException extends IndexOutOfBoundsException {
    /** Creates the exception without a message. */
    public ArrayIndexOutOfBoundsException() {
    }

    /**
     * Creates the exception with a message.
     *
     * @param message the message, may be null
     */
    public ArrayIndexOutOfBoundsException(String message) {
        super(message);
    }
}
