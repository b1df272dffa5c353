// Prints results of the class library's methods for values that stay within
// 16 bits, so the output on the module equals the output on a JVM.
public class CheckNumbers {
    static void integers() {
        int[] values = {0, 1, -1, 7, -7, 10, -10, 99, 100, 255, 256, 1000, -1000, 12345, -12345, 32767, -32767, -32768};
        for (int i = 0; i < values.length; i++) {
            int v = values[i];
            System.out.print(v);
            System.out.print(' ');
            System.out.print(Integer.toString(v));
            System.out.print(' ');
            System.out.print(String.valueOf(v));
            System.out.print(' ');
            System.out.print("" + v);
            System.out.print(' ');
            System.out.print(Integer.toString(v, 2));
            System.out.print(' ');
            System.out.print(Integer.toString(v, 16));
            System.out.print(' ');
            System.out.print(Integer.toString(v, 36));
            System.out.print(' ');
            System.out.print(Integer.parseInt(Integer.toString(v)));
            System.out.print(' ');
            System.out.print(Math.abs(v) == -v || v >= 0);
            System.out.print(' ');
            System.out.println(new Integer(v).toString());
        }
        for (int v = 0; v < 300; v += 37) {
            Check.show("hex " + v, Integer.toHexString(v));
            Check.show("bin " + v, Integer.toBinaryString(v));
        }
        String[] numbers = {"0", "-0", "+5", "42", "-42", "007", "32767", "-32768", "", "-", "+", "1a", " 1", "x"};
        for (int i = 0; i < numbers.length; i++) {
            try {
                Check.show("parse \"" + numbers[i] + "\"", Integer.parseInt(numbers[i]));
            } catch (NumberFormatException e) {
                Check.show("parse \"" + numbers[i] + "\"", "NumberFormatException");
            }
        }
        Check.show("parse ff/16", Integer.parseInt("ff", 16));
        Check.show("parse -FF/16", Integer.parseInt("-FF", 16));
        Check.show("parse z/36", Integer.parseInt("z", 36));
        Check.show("parse 101/2", Integer.parseInt("101", 2));
        try {
            Integer.parseInt("2", 2);
        } catch (NumberFormatException e) {
            Check.show("parse 2/2", "NumberFormatException");
        }
        Check.show("valueOf 12", Integer.valueOf("12").intValue());
        Check.show("equals", new Integer(3).equals(new Integer(3)));
        Check.show("equals other", new Integer(3).equals(new Integer(4)));
        Check.show("equals string", new Integer(3).equals("3"));
        Check.show("min", Math.min(-3, 2));
        Check.show("max", Math.max(-3, 2));
    }

    static void characters() {
        String s = "aZ0 \t\n~!";
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            System.out.print((int) c);
            System.out.print(Character.isDigit(c) ? " d" : " -");
            System.out.print(Character.isLetter(c) ? "l" : "-");
            System.out.print(Character.isLetterOrDigit(c) ? "a" : "-");
            System.out.print(Character.isLowerCase(c) ? "s" : "-");
            System.out.print(Character.isUpperCase(c) ? "u" : "-");
            System.out.print(Character.isWhitespace(c) ? "w " : "- ");
            System.out.print(Character.toUpperCase(c));
            System.out.print(Character.toLowerCase(c));
            System.out.print(' ');
            System.out.print(Character.digit(c, 16));
            System.out.print(' ');
            System.out.println(Character.digit(c, 36));
        }
        for (int d = -1; d <= 36; d += 5)
            Check.show("forDigit " + d, (int) Character.forDigit(d, 36));
        System.out.print("whitespace:");
        for (int i = 0; i < 128; i++)
            if (Character.isWhitespace((char) i))
                System.out.print(" " + i);
        System.out.println();
    }

    public static void main() {
        integers();
        characters();
    }

    // Entry point on a JVM, where the same program gives the expected output.
    public static void main(String[] args) {
        main();
    }
}
