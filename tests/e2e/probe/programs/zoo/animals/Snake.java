package zoo.animals;

public final class Snake extends Animal {
    public Snake(String name) {
        super(name, 0);
    }

    public String sound() {
        return "hiss";
    }

    public String describe() {
        return super.describe() + " (none, really)";
    }
}
