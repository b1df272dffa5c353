// Member, local and anonymous inner classes reaching their outer instance and captured locals.
public class Inner {
    private int counter = 10;
    private String name;

    Inner(String name) { this.name = name; }

    abstract static class Action {
        abstract int act(int x);
    }

    class Step {
        int size;
        Step(int size) { this.size = size; }
        int next() { counter += size; return counter; }
        class Deeper {
            String where() { return name + "." + size + "." + counter; }
        }
    }

    Action adder(final int amount) {
        return new Action() {
            int calls;
            int act(int x) { calls++; counter++; return x + amount + calls; }
        };
    }

    Action local(final String tag) {
        final int base = counter;
        class Scaler extends Action {
            int factor;
            Scaler(int factor) { this.factor = factor; }
            int act(int x) { return x * factor + base; }
            public String toString() { return tag + "*" + factor; }
        }
        Scaler s = new Scaler(3);
        System.out.println("made " + s);
        return s;
    }

    public String toString() { return name + "#" + counter; }

    public static void main() {
        Inner outer = new Inner("o");
        Inner.Step st = outer.new Step(5);
        System.out.println(st.next() + " " + st.next() + " " + outer);
        Inner.Step.Deeper dp = st.new Deeper();
        System.out.println(dp.where());
        Inner other = new Inner("p");
        Step st2 = other.new Step(-3);
        st2.next();
        System.out.println(outer + " " + other + " " + st2.new Deeper().where());

        Action a = outer.adder(100);
        System.out.println(a.act(1) + " " + a.act(1) + " " + outer);
        Action l = outer.local("L");
        System.out.println(l.act(4) + " " + l);
        outer.counter = 0;
        System.out.println(l.act(4) + " " + a.act(0));

        Action[] chain = new Action[4];
        for (int i = 0; i < chain.length; i++) {
            final int k = i;
            chain[i] = new Action() {
                int act(int x) { return x * 2 + k; }
            };
        }
        int v = 1;
        for (int i = 0; i < chain.length; i++) v = chain[i].act(v);
        System.out.println("chain " + v);
        System.out.println(new Object() {
            public String toString() { return "anonymous Object " + (1 + 2); }
        });
    }
}
