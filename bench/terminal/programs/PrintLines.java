// Prints 20,000 numbered lines without pause (and without making garbage).
public class PrintLines {
    public static void main() {
        for (int i = 0; i < 20000; i++) {
            System.out.print("line ");
            System.out.print(i);
            System.out.println(" of a program that prints without pause");
        }
    }
}
