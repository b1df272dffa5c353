// Prints a few lines of text and numbers, then ends.
public class Greeter {
    public static void main() {
        System.out.println("hello from the module");
        int sum = 0;
        for (int i = 1; i <= 4; i++) {
            sum += i * i;
            System.out.println("square " + i + " sum " + sum);
        }
        System.out.println("done");
    }
}
