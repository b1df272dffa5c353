package java.lang;

/**
 * Named only so that the compiler can get through a class literal
 * ({@code String.class}), whose code catches this exception, and then
 * report the literal at its place as something the module does not run.
 * The module keeps no class objects at run time, so no instance of this
 * class ever exists and programs cannot name it.
 */
final class ClassNotFoundException extends Exception {
    private ClassNotFoundException() {
    }
}
