package java.lang;

/**
 * The stack is exhausted: calls nest too deeply (fault code {@link Throwable#VM_STACK_OVERFLOW}).
 */
public class StackOverflowError extends VirtualMachineError {
    /** Creates the error without a message. */
    public StackOverflowError() {
    }

    /**
     * Creates the error with a message.
     *
     * @param message the message, may be null
     */
    public StackOverflowError(String message) {
        super(message);
    }
}
