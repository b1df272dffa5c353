package corvane.javac;

import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;

/**
 * The encoding of one source file, decided the way the IDE's documents
 * decide it: a file that is valid UTF-8 is UTF-8, any other is ISO-8859-1
 * (one character per byte). The compiler and the message positions read
 * each file in the encoding decided here, so they agree with the editor.
 */
final class SourceEncoding {
    static final String UTF8 = "UTF-8";
    static final String LATIN1 = "ISO-8859-1";

    private SourceEncoding() {
    }

    static String of(byte[] bytes) {
        try {
            StandardCharsets.UTF_8.newDecoder()
                    .onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT)
                    .decode(ByteBuffer.wrap(bytes));
            return UTF8;
        } catch (CharacterCodingException e) {
            return LATIN1;
        }
    }

    /** The text of the file in its encoding, as the compiler reads it: without a leading byte order mark. */
    static String decode(byte[] bytes) {
        if (!UTF8.equals(of(bytes)))
            return new String(bytes, StandardCharsets.ISO_8859_1);
        String text = new String(bytes, StandardCharsets.UTF_8);
        return text.startsWith("\uFEFF") ? text.substring(1) : text;
    }
}
