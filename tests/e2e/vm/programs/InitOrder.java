// Static initialisers that need the class library, a superclass's initialiser and
// another class's statics; a second main that must not run them again.
public class InitOrder {
    static int copy;

    static {
        System.out.println("initialising");
        copy = Source.value * 2;
    }

    static class Base {
        static int base;

        static {
            base = 5;
        }
    }

    static class Derived extends Base {
        static int derived;

        static {
            derived = Base.base + 1;
        }
    }

    static class Source {
        static int value;

        static {
            value = 21;
        }
    }

    static class Tool {
        static int calls;

        static void main() {
            calls++;
        }
    }

    public static void main() {
        System.out.println(copy);
        System.out.println(Derived.derived);
        copy = 7;
        Tool.main();
        Tool.main();
        System.out.println(copy);
        System.out.println(Tool.calls);
    }
}
