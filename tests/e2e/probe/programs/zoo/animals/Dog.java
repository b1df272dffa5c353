package zoo.animals;

public class Dog extends Mammal {
    public Dog(String name) {
        super(name);
    }

    public String sound() {
        return "woof";
    }

    public String kind() {
        return "dog, a " + super.kind();
    }
}
