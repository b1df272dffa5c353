// Prints a line that grows by one character each time, built with +: the
// module has no garbage collector, so its heap runs out after some hundred lines.
public class GrowsString {
    public static void main() {
        String s = "";
        for (int i = 0; i < 2000; i++) {
            s = s + "x";
            System.out.println(s);
        }
    }
}
