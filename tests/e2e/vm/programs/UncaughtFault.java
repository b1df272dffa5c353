// A VM fault nobody catches: an array index past the end.
public class UncaughtFault {
    static int at(int[] a, int i) {
        return a[i];
    }

    public static void main() {
        int[] a = {1, 2, 3};
        System.out.println(at(a, 2));
        System.out.println(at(a, 3));
    }
}
