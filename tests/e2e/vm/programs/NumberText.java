// Numbers made into text by each path of the class library. Each line comes
// from one expression, so the heap each one takes can be told apart: with no
// garbage collector on the module, every array made stays there.
public class NumberText {
    public static void main() {
        int[] values = {0, 7, -7, 42, 999, -1000, 12345, 32767, -32768};
        System.out.println("start");
        for (int i = 0; i < values.length; i++) {
            int v = values[i];
            System.out.println(Integer.toString(v));
            System.out.println(String.valueOf(v));
            System.out.println(new Integer(v).toString());
            System.out.println(Integer.toString(v, 2));
            System.out.println(Integer.toString(v, 16));
            System.out.println(Integer.toString(v, 36));
            System.out.println("v=" + v);
            System.out.println(v + "");
            // The module's bit patterns are 16 bits wide, the JDK's 32: positive numbers only.
            if (v >= 0) {
                System.out.println(Integer.toHexString(v));
                System.out.println(Integer.toBinaryString(v));
            }
        }
    }
}
