import vorla.core.Terminal;

// Reads lines of text until an empty one, then prints word statistics.
public class WordStats {
    static String[] words = new String[40];
    static int[] counts = new int[40];
    static int distinct;
    static int total;

    static void add(String w) {
        total++;
        for (int i = 0; i < distinct; i++) {
            if (words[i].equalsIgnoreCase(w)) {
                counts[i]++;
                return;
            }
        }
        if (distinct == words.length)
            return;
        words[distinct] = w.toLowerCase();
        counts[distinct++] = 1;
    }

    static void split(char[] line, int n) {
        int start = -1;
        for (int i = 0; i <= n; i++) {
            boolean letter = i < n && (Character.isLetterOrDigit(line[i]) || line[i] == '\'');
            if (letter && start < 0)
                start = i;
            else if (!letter && start >= 0) {
                add(new String(line, start, i - start));
                start = -1;
            }
        }
    }

    public static void main() {
        char[] line = new char[80];
        int lines = 0;
        int longest = 0;
        while (true) {
            int n = Terminal.readLine(line);
            if (n == 0)
                break;
            lines++;
            if (n > longest)
                longest = n;
            split(line, n);
        }
        for (int i = 1; i < distinct; i++) {
            String w = words[i];
            int c = counts[i];
            int j = i - 1;
            while (j >= 0 && (counts[j] < c || counts[j] == c && words[j].compareTo(w) > 0)) {
                words[j + 1] = words[j];
                counts[j + 1] = counts[j];
                j--;
            }
            words[j + 1] = w;
            counts[j + 1] = c;
        }
        System.out.println(lines + " lines, " + total + " words, " + distinct + " distinct, longest line " + longest);
        for (int i = 0; i < distinct && i < 8; i++) {
            StringBuffer bar = new StringBuffer();
            for (int k = 0; k < counts[i]; k++)
                bar.append('#');
            String w = words[i];
            while (w.length() < 8)
                w = w + " ";
            System.out.println(w + " " + bar + " " + counts[i]);
        }
    }
}
