// Runs a module program's static main() on the JDK, the oracle for what it prints.
public class JdkMain {
    public static void main(String[] args) throws Exception {
        Class<?> program = Class.forName(args[0]);
        try {
            program.getMethod("main").invoke(null);
        } finally {
            System.out.flush();
        }
    }
}
