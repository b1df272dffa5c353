package corvane.javac;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;

/**
 * Turns character offsets of a source file into 1-based line and column
 * numbers. Sources are read as 8-bit characters (the module's strings are
 * 8-bit), so an offset is a byte position; a tab counts as one column.
 */
final class SourcePositions {
    /** The encoding both the compiler and this class read sources in. */
    static final String ENCODING = "ISO-8859-1";

    private final int[] lineStarts;
    private final int length;

    private SourcePositions(int[] lineStarts, int length) {
        this.lineStarts = lineStarts;
        this.length = length;
    }

    static SourcePositions of(File file) {
        byte[] bytes;
        try {
            bytes = Files.readAllBytes(file.toPath());
        } catch (IOException e) {
            bytes = new byte[0];
        }
        return of(bytes);
    }

    static SourcePositions of(byte[] text) {
        int count = 1;
        for (int i = 0; i < text.length; i++)
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.length || text[i + 1] != '\n')))
                count++;
        int[] starts = new int[count];
        int k = 1;
        for (int i = 0; i < text.length; i++)
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.length || text[i + 1] != '\n')))
                starts[k++] = i + 1;
        return new SourcePositions(starts, text.length);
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
        return o - lineStarts[lineIndex(o)] + 1;
    }
}
