// Values of every kind the debugger shows, held at two stops: in a called method and back in main.
public class Watched {
    static int counter = 7;
    static String banner = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmn";
    static int[] table;
    static final int LIMIT = 3;
    static Watched last;

    int size;
    char[] letters;
    String label;

    Watched(int size) {
        this.size = size;
        letters = new char[3];
        letters[0] = 'x';
        label = "box";
    }

    int grow(int by) {
        int before = size;
        size = size + by;
        return before; // stop: in grow
    }

    static int twice(int n) {
        int doubled = n + n;
        return doubled; // stop: in twice
    }

    public static void main() {
        int i = -1;
        char c = 'A';
        boolean b = true;
        char[] chars = new char[2];
        chars[0] = (char) 0xE9;
        chars[1] = 'z';
        int[] big = new int[301];
        big[300] = 9;
        String none = null;
        String long250 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOP";
        Watched w = new Watched(LIMIT);
        last = w;
        table = big;
        int r = twice(5);
        w.grow(r);
        counter = r; // stop: back in main
        i = i + 2;
        counter = i;
    }
}
