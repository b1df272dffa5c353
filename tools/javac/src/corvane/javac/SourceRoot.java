package corvane.javac;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Finds the folder a source file's package hangs from: the file's folder
 * with one level removed for each part of its package name, so that the
 * other classes of the program are found beside it.
 */
final class SourceRoot {
    private static final Pattern PACKAGE =
            Pattern.compile("^\\s*package\\s+([A-Za-z_$][\\w$]*(?:\\s*\\.\\s*[A-Za-z_$][\\w$]*)*)\\s*;");

    private SourceRoot() {}

    static File of(File source) {
        File folder = source.getAbsoluteFile().getParentFile();
        String pkg = packageOf(source);
        if (pkg == null || folder == null)
            return folder;
        String[] parts = pkg.split("\\.");
        File root = folder;
        for (int i = parts.length - 1; i >= 0; i--) {
            if (root == null || !root.getName().equals(parts[i].trim()))
                return folder; // the folders do not match the package: keep the file's own
            root = root.getParentFile();
        }
        return root == null ? folder : root;
    }

    /** The package named by the source, or null for the default package or an unreadable file. */
    static String packageOf(File source) {
        String text;
        try {
            text = SourceEncoding.decode(Files.readAllBytes(source.toPath()));
        } catch (IOException e) {
            return null;
        }
        Matcher m = PACKAGE.matcher(stripComments(text));
        return m.find() ? m.group(1).replaceAll("\\s", "") : null;
    }

    /** The text with comments replaced by blanks (string literals before a package clause do not occur). */
    static String stripComments(String s) {
        StringBuilder b = new StringBuilder(s.length());
        int i = 0;
        int n = s.length();
        while (i < n) {
            char c = s.charAt(i);
            if (c == '/' && i + 1 < n && s.charAt(i + 1) == '/') {
                while (i < n && s.charAt(i) != '\n')
                    i++;
            } else if (c == '/' && i + 1 < n && s.charAt(i + 1) == '*') {
                int end = s.indexOf("*/", i + 2);
                i = end < 0 ? n : end + 2;
                b.append(' ');
            } else {
                b.append(c);
                i++;
            }
        }
        return b.toString();
    }
}
