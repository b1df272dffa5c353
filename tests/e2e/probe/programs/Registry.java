// Objects that register themselves from their constructors, anonymous classes made in static initialisers, and a local class in a static block.
public class Registry {
    static abstract class Handler {
        static Handler[] all = new Handler[8];
        static int count;
        final String name;

        Handler(String name) {
            this.name = name;
            all[count++] = this;
        }

        abstract int handle(int v);
    }

    static final Handler DOUBLE = new Handler("double") {
        int handle(int v) { return v * 2; }
    };
    static final Handler NEGATE = new Handler("negate") {
        int handle(int v) { return -v; }
    };
    static Handler offset;
    static int base = 7;

    static {
        class Offset extends Handler {
            int by;
            Offset(int by) { super("offset" + by); this.by = by; }
            int handle(int v) { return v + by + base; }
        }
        offset = new Offset(3);
        new Offset(-100);
    }

    public static void main() {
        System.out.println(Handler.count + " " + (Handler.all[0] == DOUBLE) + " " + (Handler.all[2] == offset));
        int v = 5;
        for (int i = 0; i < Handler.count; i++) {
            v = Handler.all[i].handle(v);
            System.out.print(Handler.all[i].name + "=" + v + " ");
        }
        System.out.println();
        Handler h = new Handler("late") {
            int calls;
            int handle(int x) { calls++; return x * calls; }
        };
        System.out.println(h.handle(3) + " " + h.handle(3) + " " + Handler.count + " " + Handler.all[4].name);
    }
}
