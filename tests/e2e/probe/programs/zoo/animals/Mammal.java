package zoo.animals;

// Animals that give milk; most have four legs.
public abstract class Mammal extends Animal {
    protected Mammal(String name) {
        super(name);
    }

    protected Mammal(String name, int legs) {
        super(name, legs);
    }

    public String kind() {
        return "mammal";
    }
}
