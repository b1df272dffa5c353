// How much room a StringBuffer takes as numbers are appended: on the module an
// outgrown array stays on the heap, so a number must reserve only its digits.
public class BufferGrowth {
    public static void main() {
        // A concatenation as the compiler builds it: the last number fits the first array.
        StringBuffer b = new StringBuffer("a=");
        b.append(100).append(", b=").append(5);
        System.out.println(b.toString() + " " + b.capacity());
        int[] values = {0, 9, 10, -1, -10, 99, 12345, 32767, -32768};
        for (int i = 0; i < values.length; i++) {
            StringBuffer e = new StringBuffer(0);
            e.append(values[i]);
            System.out.println(e.toString() + " " + e.capacity());
        }
    }
}
