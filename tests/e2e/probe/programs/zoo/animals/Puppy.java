package zoo.animals;

// A dog whose sound is its parent's, smaller.
public class Puppy extends Dog {
    private int age;

    public Puppy(String name, int age) {
        super(name);
        this.age = age;
    }

    public Puppy(String name) {
        this(name, 1);
    }

    public String sound() {
        return super.sound().substring(0, 2) + "!";
    }

    public String kind() {
        return "puppy of " + age + ", " + super.kind();
    }
}
