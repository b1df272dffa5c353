// Which overload the compiler picks for byte, short, char and int arguments, objects and null.
public class Overloads {
    static String f(int x) { return "int " + x; }
    static String f(short x) { return "short " + x; }
    static String f(char x) { return "char " + x; }
    static String f(Object o) { return "Object " + o; }
    static String f(String s) { return "String " + s; }

    static String g(int x) { return "g-int " + x; }
    static String g(Object o) { return "g-Object"; }

    static String h(short x) { return "h-short " + x; }
    static String h(int x) { return "h-int " + x; }

    static String two(int a, char b) { return "int,char " + a + b; }
    static String two(char a, int b) { return "char,int " + a + b; }
    static String two(int a, int b) { return "int,int " + (a + b); }

    static class Animal { public String toString() { return "animal"; } }
    static class Cat extends Animal { public String toString() { return "cat"; } }
    static String k(Animal a) { return "k-Animal " + a; }
    static String k(Cat c) { return "k-Cat " + c; }
    static String k(Object o) { return "k-Object " + o; }

    String m(int x) { return "inst-int"; }
    String m(byte x) { return "inst-byte"; }

    static class Sub extends Overloads {
        String m(int x) { return "sub-int"; }
    }

    public static void main() {
        byte b = 5;
        short s = 300;
        char c = 'Q';
        int i = 81;
        System.out.println(f(b));
        System.out.println(f(s));
        System.out.println(f(c));
        System.out.println(f(i));
        System.out.println(f((char) i));
        System.out.println(f((short) c));
        System.out.println(f(c + 1));
        System.out.println(f((char) (c + 1)));
        System.out.println(f("text"));
        System.out.println(f((Object) "text"));
        System.out.println(f((String) null));
        System.out.println(f(new int[0] == null ? null : "x"));
        System.out.println(g(c) + " " + g(b) + " " + g(s));
        System.out.println(h(b) + " " + h(s) + " " + h(c));
        System.out.println(two(1, 'a') + " " + two('a', 1) + " " + two('a', 'b' - 'a') + " " + two(b, s));
        Animal a = new Cat();
        Cat cat = new Cat();
        System.out.println(k(a) + " " + k(cat) + " " + k((Object) cat) + " " + k(null == a ? null : cat));
        Overloads o = new Sub();
        System.out.println(o.m(b) + " " + o.m(s) + " " + o.m((byte) 1) + " " + o.m(c));
    }
}
