// A class named only in instanceof tests, array creations and casts, never created or called.
public class OnlyTest {
    static class Marker {
        int v;
    }

    static class Other extends Marker {
    }

    static Object pick(int i) { return i == 0 ? (Object) "text" : i == 1 ? (Object) new StringBuffer("b") : null; }

    public static void main() {
        for (int i = 0; i < 3; i++) {
            Object o = pick(i);
            System.out.println(i + " " + (o instanceof Marker) + " " + (o instanceof Other) + " " + (o instanceof String));
        }
        Marker[] none = new Marker[2];
        Object arr = none;
        Marker[] back = (Marker[]) arr;
        System.out.println(back.length + " " + (back[0] == null));
        EvalStatic s = null;
        System.out.println(s.twice(21) + " " + s.COUNT + " " + s.counter);
        s.counter++;
        System.out.println(EvalStatic.counter);
    }
}

class EvalStatic {
    static final int COUNT = 3;
    static int counter = 40;
    static int twice(int v) { return v * 2; }
}
