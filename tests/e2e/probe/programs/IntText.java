// Integer texts and parsing at their edges, with the exceptions a bad text raises.
public class IntText {
    static void parse(String s) {
        try {
            System.out.println("[" + s + "] -> " + Integer.parseInt(s));
        } catch (NumberFormatException e) {
            System.out.println("[" + s + "] -> NFE");
        }
    }

    public static void main() {
        int[] vs = { 0, -1, 1, 9, 10, -10, 32767, -32768, -32767, 12345 };
        for (int i = 0; i < vs.length; i++) System.out.print(Integer.toString(vs[i]) + " " + vs[i] + " ");
        System.out.println();
        String[] texts = { "0", "-0", "32767", "-32768", "-32767", "007", "-007", "1a", "", "-", " 1", "1 ",
                "12345", "+", "--1", "0x10" };
        for (int i = 0; i < texts.length; i++) parse(texts[i]);
        try {
            Integer.parseInt(null);
            System.out.println("null parsed");
        } catch (NumberFormatException e) {
            System.out.println("null -> NFE");
        }
        String built = "";
        for (int i = 9; i >= -9; i -= 3) built = built + i + ",";
        System.out.println(built);
        System.out.println(Integer.parseInt("" + (-32768)) == -32768);
    }
}
