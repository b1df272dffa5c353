package java.lang;

/**
 * The stack is exhausted: calls nest too deeply for the module's stack of
 * about 3,700 bytes (less behind an image of more than about 24 KB, which
 * shares the memory left with the heap), where each call takes 6 bytes and 2
 * more for every parameter, local variable and operand in use, so that a
 * method with one int parameter and no other locals nests about 460 deep
 * (fault code {@link Throwable#VM_STACK_OVERFLOW}).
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
