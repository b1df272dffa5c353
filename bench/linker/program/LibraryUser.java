import vorla.core.CPU;

// A program over the class library: text output, numbers and a native call.
public class LibraryUser {
    static void main() {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < 10; i++) {
            b.append(i);
            b.append(' ');
        }
        System.out.println(b.toString());
        System.out.println(Integer.parseInt("123") + 1);
        CPU.delay(10);
    }
}
