// Static initialisers in several classes.
public class Statics {
    static int base = 7;
    static int[] table;
    static {
        table = new int[5];
        for (int i = 0; i < table.length; i++)
            table[i] = i * i + base;
    }

    static class Counter {
        static int count;
        static String label;
        static {
            count = 100;
            label = "counter";
        }

        static int next() {
            return ++count;
        }
    }

    static class Config {
        static final int LIMIT = 3;
        static int scale;
        static char mark;
        static {
            scale = LIMIT * 4;
            mark = '#';
        }
    }

    public static void main() {
        System.out.println(base);
        for (int i = 0; i < table.length; i++)
            System.out.print(table[i] + " ");
        System.out.println();
        System.out.println(Counter.label);
        System.out.println(Counter.next());
        System.out.println(Counter.next());
        System.out.println(Config.scale);
        System.out.println(Config.mark);
        base = 9;
        System.out.println(base + Counter.count);
    }
}
