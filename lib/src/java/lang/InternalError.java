package java.lang;

/**
 * The virtual machine reported a fault code it has no other exception for.
 */
public class InternalError extends VirtualMachineError {
    /** Creates the error without a message. */
    public InternalError() {
    }

    /**
     * Creates the error with a message.
     *
     * @param message the message, may be null
     */
    public InternalError(String message) {
        super(message);
    }
}
