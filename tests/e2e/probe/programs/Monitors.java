// synchronized methods, static and instance, recursive and left by an exception: with one program thread they run as plain methods.
public class Monitors {
    static int count;
    int own;

    static synchronized void bump(int n) {
        count += n;
        if (n > 0) bump(n - 1);
    }

    synchronized int add(int v) {
        own += v;
        if (v == 13) throw new IllegalStateException("thirteen");
        return own;
    }

    synchronized int twice(int v) { return add(v) + add(v); }

    public static void main() {
        bump(5);
        Monitors m = new Monitors();
        m.add(4);
        try {
            m.add(13);
        } catch (IllegalStateException e) {
            System.out.println("caught " + e.getMessage());
        }
        System.out.println(count + " " + m.add(1) + " " + m.twice(2));
    }
}
