// Array covariance, instanceof and guarded casts across a class hierarchy.
public class Covar {
    static class Shape {
        String name() { return "shape"; }
    }

    static class Circle extends Shape {
        int r;
        Circle(int r) { this.r = r; }
        String name() { return "circle" + r; }
    }

    static class Square extends Shape {
        String name() { return "square"; }
    }

    static class Unit extends Circle {
        Unit() { super(1); }
        String name() { return "unit"; }
    }

    static String kinds(Object o) {
        return (o instanceof Shape ? "S" : "-") + (o instanceof Circle ? "C" : "-") + (o instanceof Square ? "Q" : "-")
                + (o instanceof Unit ? "U" : "-") + (o instanceof String ? "T" : "-");
    }

    public static void main() {
        Shape[] shapes = new Circle[3];
        shapes[0] = new Circle(2);
        shapes[1] = new Unit();
        Object[] objects = shapes;
        System.out.println(objects.length + " " + shapes[0].name() + " " + shapes[1].name() + " " + (shapes[2] == null));
        Object[] mixed = { new Shape(), new Circle(5), new Square(), new Unit(), "text", null, new StringBuffer("sb") };
        for (int i = 0; i < mixed.length; i++) System.out.print(kinds(mixed[i]) + " ");
        System.out.println();
        int skipped = 0;
        for (int i = 0; i < mixed.length; i++) {
            if (mixed[i] instanceof Circle) {
                Circle c = (Circle) mixed[i];
                System.out.print(c.name() + ":" + c.r + " ");
            } else {
                skipped++;
            }
        }
        System.out.println(skipped);
        Shape best = null;
        for (int i = 0; i < mixed.length; i++)
            if (mixed[i] instanceof Circle && (best == null || ((Circle) mixed[i]).r > ((Circle) best).r)) best = (Shape) mixed[i];
        System.out.println("largest " + best.name());
        Object o = shapes;
        Shape[] back = (Shape[]) o;
        System.out.println(back[1].name() + " " + (back == shapes));
        Circle[][] grid = new Circle[2][];
        grid[0] = new Circle[] { new Circle(3) };
        grid[1] = new Unit[] { new Unit(), null };
        Object[] rows = grid;
        System.out.println(((Circle[]) rows[0])[0].name() + " " + ((Circle[]) rows[1]).length + " " + grid[1][0].name());
    }
}
