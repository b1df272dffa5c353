// The first program: prints a greeting in the terminal window.
public class HelloWorld {
    public static void main() {
        System.out.println("Hello, World!");
    }
}
