// super.method() chains through several levels, super fields and toString built on super.toString().
public class Supers {
    static class Base {
        protected int level = 1;
        String tag = "base";
        String name() { return "Base"; }
        String path() { return name(); }
        int score(int x) { return x + level; }
        public String toString() { return "[" + tag + "]"; }
    }

    static class Mid extends Base {
        String tag = "mid";
        Mid() { level = 2; }
        String name() { return "Mid"; }
        String path() { return super.path() + ">" + super.name() + "/" + name(); }
        int score(int x) { return super.score(x * 2) + 10; }
        public String toString() { return super.toString() + "[" + tag + "|" + super.tag + "]"; }
    }

    static class Leaf extends Mid {
        String tag = "leaf";
        String name() { return "Leaf"; }
        String path() { return "(" + super.path() + ")"; }
        int score(int x) { return super.score(x + 1) * 3; }
        public String toString() { return super.toString() + "{" + tag + "," + ((Base) this).tag + "," + ((Mid) this).tag + "}"; }
    }

    static class Skip extends Leaf {
        // Does not override score or toString: super calls land one level up.
        String name() { return "Skip"; }
        int both(int x) { return super.score(x) - score(x); }
    }

    static class Last extends Skip {
        int score(int x) { return -super.score(x); }
        String path() { return super.path() + "!"; }
    }

    public static void main() {
        Base[] all = { new Base(), new Mid(), new Leaf(), new Skip(), new Last() };
        for (int i = 0; i < all.length; i++) {
            Base b = all[i];
            System.out.println(b.name() + " " + b.path() + " " + b.score(5) + " " + b + " " + b.tag + " " + b.level);
        }
        Skip s = new Last();
        System.out.println("both " + s.both(1) + " " + new Skip().both(1));
    }
}
