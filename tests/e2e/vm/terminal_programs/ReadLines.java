import vorla.core.Terminal;

// Reads lines with Terminal.readLine(int), each with its own maximum, and
// prints each line's length and text, until a line "end".
public class ReadLines {
    public static void main() {
        int[] max = {80, 80, 80, 80, 80, 120, 10, 0, 80};
        System.out.println("start");
        for (int i = 0; i < max.length; i++) {
            String s = Terminal.readLine(max[i]);
            System.out.println(s.length());
            System.out.println(s);
        }
    }
}
