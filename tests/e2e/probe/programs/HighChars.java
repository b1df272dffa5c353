// Characters 128 to 255 made at run time, through the library's string methods.
public class HighChars {
    public static void main() {
        char[] cs = new char[4];
        cs[0] = (char) 233; cs[1] = 'a'; cs[2] = (char) 200; cs[3] = (char) 255;
        String s = new String(cs);
        String a = "a";
        String hi = new String(cs, 0, 1);
        System.out.println(hi.compareTo(a) > 0);
        System.out.println(a.compareTo(hi) < 0);
        System.out.println(s.indexOf(233) + " " + s.indexOf(200) + " " + s.lastIndexOf(255) + " " + s.indexOf(255, 1));
        System.out.println(s.indexOf((char) 233) + " " + s.indexOf(cs[2]));
        System.out.println((s.charAt(0) & 0xFF) + " " + (s.charAt(3) & 0xFF));
        System.out.println(s.equalsIgnoreCase(s.toUpperCase()) + " " + s.toUpperCase().charAt(1));
        System.out.println(hi.equals(new String(cs, 0, 1)) + " " + (short) s.hashCode());
        String r = s.replace((char) 233, 'e');
        System.out.println(r.charAt(0) + " " + r.indexOf('e'));
        StringBuffer b = new StringBuffer();
        b.append((char) 250).append(s);
        System.out.println(b.toString().indexOf(250) + " " + b.length() + " " + b.toString().compareTo(s) );
        String sorted = "";
        String[] words = { hi, a, "z", new String(cs, 2, 1) };
        for (int i = 0; i < words.length; i++) {
            int less = 0;
            for (int j = 0; j < words.length; j++) if (words[j].compareTo(words[i]) < 0) less++;
            sorted = sorted + less;
        }
        System.out.println(sorted);
    }
}
