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
}
