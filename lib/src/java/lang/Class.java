package java.lang;

/**
 * The type of {@link Object#getClass()}, which the compiler calls on its own
 * to check a reference for null (when a constant is read through an object,
 * or an inner object is made through an outer one). The module keeps no
 * class objects at run time, so no instance of this class ever exists,
 * programs cannot name it, and a class literal ({@code String.class}) is a
 * compile error.
 */
final class Class {
    private Class() {
    }
}
