import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;

// Runs a program's static main() on the JDK and prints an uncaught exception
// the way `corvane vm` does: "Exception: CLASS (FILE line N)".
public class JdkRunner {
    public static void main(String[] args) throws Exception {
        Method main = Class.forName(args[0]).getDeclaredMethod("main");
        main.setAccessible(true);
        try {
            main.invoke(null);
            System.out.flush();
        } catch (InvocationTargetException wrapped) {
            Throwable e = wrapped.getCause();
            StackTraceElement top = e.getStackTrace()[0];
            System.out.flush();
            System.out.println("Exception: " + e.getClass().getName() + " (" + top.getFileName() + " line "
                    + top.getLineNumber() + ")");
            System.exit(1);
        }
    }
}
