import zoo.animals.Animal;
import zoo.animals.Bird;
import zoo.animals.Dog;
import zoo.animals.Mammal;
import zoo.animals.Puppy;
import zoo.animals.Snake;
import zoo.util.Tally;

// Classes over two packages: abstract classes, overriding chains, this(...) and super(...).
public class Zoo {
    static class Cat extends Mammal {
        Cat(String name) {
            super(name);
        }

        public String sound() {
            return "meow";
        }
    }

    static class Kitten extends Cat {
        Kitten(String name) {
            super(name + " jr");
            legs = 4;
        }

        public String sound() {
            return "mew";
        }

        public int legs() {
            return super.legs() - 0;
        }
    }

    public static void main() {
        Animal[] zoo = new Animal[7];
        zoo[0] = new Dog("Rex");
        zoo[1] = new Puppy("Bit", 2);
        zoo[2] = new Puppy("Nib");
        zoo[3] = new Bird("Tweety", true);
        zoo[4] = new Bird("Pingu", false);
        zoo[5] = new Snake("Kaa");
        zoo[6] = new Kitten("Tom");
        Tally t = new Tally();
        for (int i = 0; i < zoo.length; i++) {
            System.out.println(zoo[i].describe());
            t.add(zoo[i]);
        }
        System.out.println("animals " + t.count() + " legs " + t.legs());
        System.out.println(t.sounds());
        System.out.println("created " + Animal.created());
        Animal a = zoo[2];
        System.out.println(a);
        System.out.println("" + zoo[6] + "/" + zoo[3]);
        Mammal m = (Mammal) zoo[1];
        System.out.println(m.kind());
        System.out.println(zoo[1] instanceof Dog);
        System.out.println(zoo[3] instanceof Mammal);
        System.out.println(zoo[6] instanceof Cat);
        Object o = zoo[5];
        System.out.println(o instanceof Snake ? "snake" : "other");
        System.out.println(o.equals(zoo[5]) + " " + o.equals(zoo[4]));
    }
}
