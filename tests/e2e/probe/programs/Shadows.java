// Hidden fields, hidden static methods, super.field, casts that pick the field, protected members and inner classes.
public class Shadows {
    static class A {
        int x = 1;
        static String who() {
            return "A";
        }
        String me() {
            return "A" + x;
        }
        int getX() {
            return x;
        }
    }

    static class B extends A {
        int x = 2;
        static String who() {
            return "B";
        }
        String me() {
            return "B" + x + super.x + super.me();
        }
    }

    static class C extends B {
        int x = 3;
        String me() {
            return "C" + x + ((A) this).x + ((B) this).x + super.me();
        }
        int getX() {
            return x + super.getX();
        }
    }

    private int secret = 40;
    private static int hidden = 7;

    class Inner {
        int peek() {
            return secret + hidden;
        }

        void poke(int v) {
            secret = v;
        }
    }

    static abstract class Op {
        abstract int apply(int a, int b);

        int fold(int[] values, int start) {
            int r = start;
            for (int i = 0; i < values.length; i++)
                r = apply(r, values[i]);
            return r;
        }
    }

    static Op maker(final int bias) {
        return new Op() {
            int apply(int a, int b) {
                return a + b * bias;
            }
        };
    }

    public static void main() {
        A a = new C();
        B b = (B) a;
        C c = (C) a;
        System.out.println(a.x + " " + b.x + " " + c.x + " " + a.getX());
        System.out.println(a.me());
        System.out.println(A.who() + B.who());
        Shadows outer = new Shadows();
        Shadows.Inner in = outer.new Inner();
        System.out.println(in.peek());
        in.poke(100);
        System.out.println(outer.secret + " " + in.peek());
        int[] v = { 1, 2, 3, 4 };
        Op sum = new Op() {
            int apply(int a, int b) {
                return a + b;
            }
        };
        Op max = new Op() {
            int apply(int a, int b) {
                return a > b ? a : b;
            }
        };
        System.out.println(sum.fold(v, 0) + " " + max.fold(v, -5) + " " + maker(10).fold(v, 1) + " " + maker(-1).fold(v, 0));
        final String prefix = "item";
        class Local {
            int n;

            Local(int n) {
                this.n = n;
            }

            public String toString() {
                return prefix + n;
            }
        }
        Object[] items = { new Local(1), new Local(2) };
        System.out.println(items[0] + "," + items[1]);
        hidden++;
        System.out.println(new Shadows().new Inner().peek());
    }
}
