// A tour of the module's strings: length, characters, searching, parts,
// comparing and building text.
public class Strings {
    public static void main() {
        String s = "Corvane Vorla";
        System.out.println(s + " has " + s.length() + " characters");
        System.out.println("first: " + s.charAt(0) + ", last: " + s.charAt(s.length() - 1));
        int space = s.indexOf(' ');
        System.out.println("first word: " + s.substring(0, space));
        System.out.println("second word: " + s.substring(space + 1));
        System.out.println("upper: " + s.toUpperCase());
        System.out.println("equals \"corvane vorla\": " + s.equals("corvane vorla"));
        System.out.println("ignoring case: " + s.equalsIgnoreCase("corvane vorla"));

        StringBuffer b = new StringBuffer(20);
        for (int i = 0; i < 5; i++)
            b.append(i).append(',');
        b.setLength(b.length() - 1);
        System.out.println("built: " + b.toString());
        System.out.println("reversed: " + b.reverse().toString());
        System.out.println("hex of 255: " + Integer.toHexString(255));
    }
}
