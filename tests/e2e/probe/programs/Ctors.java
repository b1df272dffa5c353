// Constructors that call overridable methods, field initialisers, instance blocks and this(...) chains.
public class Ctors {
    static StringBuffer log = new StringBuffer();

    static void note(String s) { log.append(s).append(' '); }

    static class Shape {
        int sides = init("Shape.sides", 3);
        String label;
        { note("Shape{}"); }
        Shape() {
            this("anon");
            note("Shape()");
        }
        Shape(String label) {
            note("Shape(" + label + ")");
            this.label = label;
            describe();
        }
        void describe() { note("Shape.describe sides=" + sides); }
        static int init(String what, int v) { note(what); return v; }
    }

    static class Square extends Shape {
        int size = init("Square.size", 4);
        String unit = "cm";
        final int fixed = 9;
        { note("Square{} size=" + size); }
        Square() {
            super("sq");
            note("Square() unit=" + unit);
        }
        Square(int size) {
            this();
            this.size = size;
            note("Square(int)");
        }
        void describe() { note("Square.describe size=" + size + " unit=" + unit + " fixed=" + fixed + " sides=" + sides); }
    }

    static class Cube extends Square {
        int[] faces = new int[6];
        Cube() {
            super(2);
            note("Cube() faces=" + faces.length);
        }
        void describe() {
            note("Cube.describe faces=" + (faces == null ? "null" : "" + faces.length));
            super.describe();
        }
    }

    static void flush(String title) {
        System.out.println(title + ": " + log);
        log.setLength(0);
    }

    public static void main() {
        new Shape();
        flush("shape");
        Square s = new Square(7);
        flush("square");
        s.describe();
        flush("again");
        new Cube();
        flush("cube");
    }
}
