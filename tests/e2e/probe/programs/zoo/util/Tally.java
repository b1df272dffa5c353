package zoo.util;

import zoo.animals.Animal;

// Counts legs and sounds over a group of animals.
public class Tally {
    private int legs;
    private int count;
    private final StringBuffer sounds = new StringBuffer();

    public Tally add(Animal a) {
        legs += a.legs();
        count++;
        if (sounds.length() > 0)
            sounds.append(',');
        sounds.append(a.sound());
        return this;
    }

    public int legs() {
        return legs;
    }

    public int count() {
        return count;
    }

    public String sounds() {
        return sounds.toString();
    }
}
