// Static and instance initialisers that depend on other classes' statics; initialiser blocks and field order.
public class InitDeps {
    static class Config {
        static final int BASE = 10;
        static int scale = Table.size() * 2;
        static String label;

        static {
            label = "cfg" + scale;
        }
    }

    static class Table {
        static int[] values;
        static int filled;

        static {
            values = new int[Config.BASE / 2];
            for (int i = 0; i < values.length; i++)
                values[i] = i * i;
            filled = values.length;
        }

        static int size() {
            return filled;
        }
    }

    static class Base {
        protected int a = 1;
        protected int b;
        protected String trace = "";

        {
            b = a + 1;
            trace += "B{" + a + b + "}";
        }

        Base() {
            trace += "B()";
            init();
        }

        void init() {
            trace += "B.init";
        }
    }

    static class Derived extends Base {
        int c = 5;
        int d = c * Config.scale;

        {
            trace += "D{" + c + "}";
        }

        Derived() {
            super();
            trace += "D()" + c + d;
        }

        Derived(int extra) {
            this();
            c += extra;
            trace += "D(int)" + c;
        }

        void init() {
            trace += "D.init" + c;
        }
    }

    static abstract class Shape {
        abstract int area();
    }

    static class Square extends Shape {
        int area() {
            return Sizes.side * Sizes.side;
        }
    }

    static class Sizes {
        static int side;

        static {
            side = Config.BASE - 3;
        }
    }

    static Shape shape = new Square();
    static int area = shape.area();
    static int counter = start();
    static final String NAME = "deps";
    static String banner = NAME + ":" + counter;

    static int start() {
        return Table.values[3] + Config.scale;
    }

    public static void main() {
        System.out.println(banner + " area " + area);
        System.out.println(Config.label + " " + Config.scale + " " + Table.filled + " " + Table.values[4]);
        System.out.println(new Derived().trace);
        System.out.println(new Derived(3).trace);
        Base b = new Base();
        System.out.println(b.trace + " " + b.a + b.b);
        Derived d = new Derived(1);
        System.out.println(d.c + " " + d.d);
    }
}
