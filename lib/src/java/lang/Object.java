package java.lang;

/**
 * The root of every class. The module keeps no class names or hash codes at
 * run time, so this class holds only what a program on the module can use.
 */
public class Object {
    /** Creates an object. */
    public Object() {
    }

    /**
     * Tells whether this object is the same object as {@code obj}.
     * Subclasses override it to compare contents.
     *
     * @param obj the object to compare with, may be null
     * @return true when {@code obj} is this very object
     */
    public boolean equals(Object obj) {
        return this == obj;
    }

    /**
     * A text for the object. The module keeps no class names at run time,
     * so this returns "Object"; subclasses override it.
     *
     * @return the text "Object"
     */
    public String toString() {
        return "Object";
    }

    /**
     * The null check the compiler places where it reads a constant through
     * an object ({@code obj.CONST}) or makes an inner object through an outer
     * one: calling it on null raises NullPointerException. The module keeps
     * no class objects, so it answers null; programs cannot call it.
     *
     * @return null
     */
    final Class getClass() {
        return null;
    }
}
