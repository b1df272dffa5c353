// Sample compiled once at build time to record which classes the compiler
// loads (the class data sharing archive that shortens its start-up).
public class Good {
    static int total;

    public static void main() {
        int[] a = new int[4];
        for (int i = 0; i < a.length; i++)
            a[i] = i * 3;
        StringBuffer b = new StringBuffer();
        b.append("sum ").append(a[1] + a[2]).append(' ').append(true);
        try {
            total = Integer.parseInt(b.toString().substring(4, 6).trim());
        } catch (NumberFormatException e) {
            total = -1;
        }
        System.out.println("total = " + total);
    }
}
