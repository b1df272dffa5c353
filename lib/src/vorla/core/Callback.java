package vorla.core;

/**
 * Return path of firmware callbacks. The firmware can call a Java method of
 * the program (the image's callback method) and receive two words back.
 * Programs linked by this IDE have no callback method (the image header's
 * callback offset is 0), so there is nothing to return to.
 */
public final class Callback {
    private Callback() {
    }

    /**
     * Hands two words back to the firmware and ends the running callback
     * (native 34). Outside a callback, which is always the case for programs
     * linked by this IDE, it raises UnsupportedOperationException (fault code
     * {@code Throwable.VM_UNSUPPORTED_NATIVE}).
     *
     * @param first  the first word
     * @param second the second word
     */
    public static native void returnTwo(int first, int second);
}
