// Evaluation order and the values of assignments used as expressions: on fields, statics and array elements.
public class EvalOrder {
    static StringBuffer log = new StringBuffer();
    static int sf = 10;
    int f = 20;
    static int[] arr = { 1, 2, 3, 4 };

    static int note(String s, int v) { log.append(s); return v; }
    static EvalOrder obj(String s, EvalOrder o) { log.append(s); return o; }
    static int[] array(String s) { log.append(s); return arr; }
    static int boom() { throw new IllegalStateException("boom"); }
    static void nothing() { log.append('N'); }
    static int stat() { return 5; }

    public static void main() {
        EvalOrder o = new EvalOrder();
        int a = (o.f += 3);
        int b = o.f++;
        int c = ++o.f;
        int d = (sf *= 2);
        int e = sf--;
        int g = (arr[1] += 10);
        int h = arr[2]++;
        int k = --arr[3];
        System.out.println(a + " " + b + " " + c + " " + d + " " + e + " " + g + " " + h + " " + k + " " + o.f + " " + sf + " "
                + arr[0] + arr[1] + arr[2] + arr[3]);
        int x, y, z;
        x = y = z = note("z", 7);
        arr[0] = arr[1] = o.f = sf = 3;
        System.out.println(x + y + z + " " + arr[0] + arr[1] + o.f + sf);
        array("A")[note("i", 1)] = note("v", 9);
        obj("O", o).f = note("w", 4) + note("u", 1);
        System.out.println(log + " " + arr[1] + " " + o.f);
        log.setLength(0);
        int i = 0;
        try {
            arr[i++] = boom();
        } catch (IllegalStateException ex) {
            System.out.println("i=" + i + " arr0=" + arr[0]);
        }
        try {
            array("B")[note("j", 9)] = note("x", 1);
        } catch (ArrayIndexOutOfBoundsException ex) {
            System.out.println("index checked after the value: " + log);
        }
        log.setLength(0);
        EvalOrder none = null;
        try {
            obj("P", none).f = note("y", 2);
        } catch (NullPointerException ex) {
            System.out.println("null checked after the value: " + log);
        }
        System.out.println(note("l", 1) + note("m", 2) * note("n", 3) + " " + log);
        int[] idx = { 0, 0, 0 };
        int p = 0;
        idx[p] = p = 2;
        System.out.println(idx[0] + " " + idx[2] + " " + p);
        int q = 1;
        q = q++ + q++ * --q;
        System.out.println(q);
        String s = "";
        s += s += "ab";
        System.out.println(s);
        int m = 5;
        m += m -= m *= 2;
        System.out.println(m);
    }
}
