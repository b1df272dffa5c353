// An endless loop written on one line.
public class Spinner {
    public static void main() {
        int n = 0;
        while (true) n++;
    }
}
