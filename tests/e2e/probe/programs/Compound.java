// Compound assignments on array elements and fields, with side effects in the index and receiver.
public class Compound {
    int f = 3;
    int[] arr = { 1, 2, 3, 4 };
    int idx;
    byte small = 10;
    char letter = 'a';
    String text = "t";
    static int sfield = 1;
    static int order;
    static StringBuffer trace = new StringBuffer();

    static int at(int i) { trace.append("i").append(i); return i; }
    static Compound pick(Compound c) { trace.append("p"); return c; }
    static int val(int v) { trace.append("v").append(v); return v; }

    public static void main() {
        int[] a = { 10, 20, 30, 40, 50 };
        int i = 0;
        a[i++] += 5;
        a[i++] -= i;
        a[i] *= i++;
        a[++i] <<= 2;
        a[i--] >>= 1;
        System.out.println(i + " " + a[0] + " " + a[1] + " " + a[2] + " " + a[3] + " " + a[4]);

        Compound o = new Compound();
        o.f <<= 2;
        o.f |= 1;
        o.f ^= 0xFF;
        o.f %= 50;
        o.arr[o.idx++] += 100;
        o.arr[o.idx++] *= o.arr[o.idx];
        o.arr[o.idx] = o.arr[o.idx++] + o.idx;
        o.small += 120;
        o.small >>= 1;
        o.letter += 3;
        o.letter++;
        o.text += 'x';
        o.text += 1 + 2;
        o.text += o.letter;
        System.out.println(o.f + " " + o.idx + " " + o.arr[0] + " " + o.arr[1] + " " + o.arr[2] + " " + o.arr[3] + " "
                + o.small + " " + o.letter + " " + o.text);

        pick(o).arr[at(3)] += val(7);
        pick(o).f = pick(o).f + val(1);
        a[at(0)] = a[at(1)] = val(9);
        System.out.println(trace + " " + o.arr[3] + " " + o.f + " " + a[0] + " " + a[1]);

        sfield += sfield++ + ++sfield;
        int x = 5;
        x += x++ * x--;
        int y = 7;
        y = y++ + y++;
        int z = 2;
        z -= -z;
        System.out.println(sfield + " " + x + " " + y + " " + z);

        String[] words = { "a", null, "c" };
        words[0] += "b";
        words[1] += "!";
        words[2] += words[0] + 'd' + 1;
        System.out.println(words[0] + " " + words[1] + " " + words[2]);

        char[] cs = { 'a', 'b', 'c' };
        cs[1] += 1;
        cs[2]++;
        cs[0] -= 'a' - 'A';
        short[] ss = { 100, -100 };
        ss[0] *= 300;
        ss[1] += ss[0];
        byte[] bs = { 100 };
        bs[0] += 100;
        System.out.println(new String(cs) + " " + ss[0] + " " + ss[1] + " " + bs[0]);

    }
}
