// Inheritance with virtual calls and super calls.
public class Inherit {
    static abstract class Shape {
        String name;

        Shape(String name) {
            this.name = name;
        }

        abstract int area();

        String describe() {
            return name + " area " + area();
        }
    }

    static class Rect extends Shape {
        int w, h;

        Rect(int w, int h) {
            this("rect", w, h);
        }

        Rect(String name, int w, int h) {
            super(name);
            this.w = w;
            this.h = h;
        }

        int area() {
            return w * h;
        }
    }

    static class Square extends Rect {
        Square(int s) {
            super("square", s, s);
        }

        String describe() {
            return "[" + super.describe() + "]";
        }
    }

    static class Tri extends Shape {
        int b, h;

        Tri(int b, int h) {
            super("tri");
            this.b = b;
            this.h = h;
        }

        int area() {
            return b * h / 2;
        }

        public String toString() {
            return "Tri(" + b + "," + h + ")";
        }
    }

    public static void main() {
        Shape[] shapes = {new Rect(3, 4), new Square(5), new Tri(6, 7)};
        int total = 0;
        for (int i = 0; i < shapes.length; i++) {
            System.out.println(shapes[i].describe());
            total += shapes[i].area();
        }
        System.out.println(total);
        System.out.println(shapes[1] instanceof Rect);
        System.out.println(shapes[2] instanceof Rect);
        System.out.println(shapes[0] instanceof Shape);
        System.out.println(shapes[2].toString());
        Object o = shapes[2];
        System.out.println(o);
        Rect r = (Rect) shapes[1];
        System.out.println(r.w + r.h);
    }
}
