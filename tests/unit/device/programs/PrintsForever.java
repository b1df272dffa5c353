// Prints numbered lines without pause, for ever.
public class PrintsForever {
    public static void main() {
        int i = 0;
        while (true) {
            System.out.println(i);
            i++;
        }
    }
}
