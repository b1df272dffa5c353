// Characters above 127 in strings: trimming, ordering, searching and replacing
// treat them as the characters they are (the module keeps them as bytes).
public class HighChars {
    public static void main() {
        String word = "  caf\u00e9 \t";
        System.out.println(word.trim().endsWith("\u00e9"));
        System.out.println(word.trim().startsWith("caf"));
        System.out.println("\u00e9t\u00e9".trim().length() == "\u00e9t\u00e9".length());
        System.out.println("b".compareTo("\u00e9") < 0);
        System.out.println("\u00e9".compareTo("z") > 0);
        System.out.println("z\u00e9".compareTo("z") > 0);
        // Text made of single characters, as a program reads it from the terminal.
        char[] chars = {'c', 'r', '\u00e8', 'm', '\u00e8', ' ', '\u00ff'};
        String s = new String(chars);
        System.out.println(s.indexOf('\u00e8'));
        System.out.println(s.indexOf('\u00e8', 3));
        System.out.println(s.lastIndexOf('\u00e8'));
        System.out.println(s.indexOf(s.charAt(2)));
        System.out.println(s.indexOf('\u00ff'));
        System.out.println(s.replace('\u00e8', 'e').substring(0, 5));
        System.out.println(s.replace(s.charAt(4), 'E').substring(0, 5));
        System.out.println(s.trim().length());
        System.out.println(new String(chars, 0, 6).trim().length());
    }
}
