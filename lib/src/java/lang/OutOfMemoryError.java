package java.lang;

/**
 * The heap is exhausted. The module has no garbage collector: memory is only reclaimed when the module is reset.
 */
public class OutOfMemoryError extends VirtualMachineError {
    /** Creates the error without a message. */
    public OutOfMemoryError() {
    }

    /**
     * Creates the error with a message.
     *
     * @param message the message, may be null
     */
    public OutOfMemoryError(String message) {
        super(message);
    }
}
