package java.lang;

/**
 * The virtual machine has run out of a resource or failed.
 */
public class VirtualMachineError extends Error {
    /** Creates the error without a message. */
    public VirtualMachineError() {
    }

    /**
     * Creates the error with a message.
     *
     * @param message the message, may be null
     */
    public VirtualMachineError(String message) {
        super(message);
    }
}
