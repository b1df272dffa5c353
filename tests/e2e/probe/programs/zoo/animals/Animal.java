package zoo.animals;

// The root of the zoo's classes: a name, a sound and a description built from both.
public abstract class Animal {
    private static int created;
    protected final String name;
    protected int legs;
    private final int serial;

    protected Animal(String name, int legs) {
        this.name = name;
        this.legs = legs;
        serial = ++created;
    }

    protected Animal(String name) {
        this(name, 4);
    }

    public abstract String sound();

    public String kind() {
        return "animal";
    }

    public int legs() {
        return legs;
    }

    public String describe() {
        return "#" + serial + " " + name + " the " + kind() + " says " + sound() + " on " + legs() + " legs";
    }

    public String toString() {
        return name;
    }

    public static int created() {
        return created;
    }
}
