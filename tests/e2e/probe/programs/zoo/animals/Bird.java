package zoo.animals;

public class Bird extends Animal {
    private final boolean flies;

    public Bird(String name, boolean flies) {
        super(name, 2);
        this.flies = flies;
    }

    public String sound() {
        return flies ? "tweet" : "honk";
    }

    public String kind() {
        return flies ? "bird" : "flightless bird";
    }
}
