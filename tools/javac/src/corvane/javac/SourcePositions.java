package corvane.javac;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;

/**
 * Turns character offsets of a source file into 1-based line and column
 * numbers. The offsets are those of the compiler, which reads each file in
 * the encoding {@link SourceEncoding} decides for it, so the text is decoded
 * the same way here. A column counts characters (a character outside the
 * Basic Multilingual Plane is one column, not two); a tab counts as one.
 */
final class SourcePositions {
    private final String text;
    private final int[] lineStarts;
    private final int length;

    private SourcePositions(String text, int[] lineStarts) {
        this.text = text;
        this.lineStarts = lineStarts;
        this.length = text.length();
    }

    static SourcePositions of(File file) {
        byte[] bytes;
        try {
            bytes = Files.readAllBytes(file.toPath());
        } catch (IOException e) {
            bytes = new byte[0];
        }
        return of(SourceEncoding.decode(bytes));
    }

    static SourcePositions of(String text) {
        int count = 1;
        for (int i = 0; i < text.length(); i++)
            if (endsLine(text, i))
                count++;
        int[] starts = new int[count];
        int k = 1;
        for (int i = 0; i < text.length(); i++)
            if (endsLine(text, i))
                starts[k++] = i + 1;
        return new SourcePositions(text, starts);
    }

    private static boolean endsLine(String text, int i) {
        char c = text.charAt(i);
        return c == '\n' || (c == '\r' && (i + 1 >= text.length() || text.charAt(i + 1) != '\n'));
    }

    /** 0-based index of the line holding the offset. */
    private int lineIndex(int offset) {
        int lo = 0;
        int hi = lineStarts.length - 1;
        while (lo < hi) {
            int mid = (lo + hi + 1) >>> 1;
            if (lineStarts[mid] <= offset)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    }

    /** Clamps an offset into the text (an offset at the end stays on the last line). */
    int clamp(int offset) {
        if (offset < 0)
            return 0;
        return Math.min(offset, length);
    }

    int line(int offset) {
        return lineIndex(clamp(offset)) + 1;
    }

    int column(int offset) {
        int o = clamp(offset);
        int start = lineStarts[lineIndex(o)];
        return text.codePointCount(start, o) + 1;
    }
}
