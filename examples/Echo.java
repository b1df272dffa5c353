import vorla.core.Terminal;

// Talks through the terminal window: type a line and the module sends it
// back in capitals; type numbers to add them up; an empty line ends.
// It reuses one buffer and allocates nothing per line, so it can run for as
// long as you type (the module has no garbage collector).
public class Echo {
    public static void main() {
        char[] line = new char[40];
        int sum = 0;
        System.out.println("Type a line (an empty line ends):");
        while (true) {
            int n = Terminal.readLine(line);
            if (n == 0)
                break;
            for (int i = 0; i < n; i++)
                line[i] = Character.toUpperCase(line[i]);
            System.out.print("> ");
            Terminal.write(line, n);
            System.out.println();
            if (Character.isDigit(line[0]) || (n > 1 && line[0] == '-')) {
                try {
                    sum += Terminal.parseInt(line, n);
                    System.out.print("sum so far: ");
                    System.out.println(sum);
                } catch (NumberFormatException e) {
                    System.out.println("not a number");
                }
            }
        }
        System.out.println("Bye.");
    }
}
