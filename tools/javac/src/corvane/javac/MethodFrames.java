package corvane.javac;

import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * Reads the frame sizes of a class file's methods: each method's name and
 * descriptor, its local-variable slots (max_locals) and the argument words
 * its descriptor takes, as the linker counts them.
 */
final class MethodFrames {
    private static final int ACC_STATIC = 0x0008;

    /** One method's frame. */
    static final class Frame {
        String name;
        String descriptor;
        boolean hasCode;
        int maxLocals;
        int argumentWords;
    }

    private MethodFrames() {}

    static List<Frame> read(byte[] bytes) {
        ByteBuffer b = ByteBuffer.wrap(bytes);
        b.getInt();   // magic
        b.getShort(); // minor
        b.getShort(); // major
        int count = b.getShort() & 0xFFFF;
        String[] utf8 = new String[count];
        for (int i = 1; i < count; i++) {
            int tag = b.get() & 0xFF;
            switch (tag) {
                case 1: {
                    byte[] text = new byte[b.getShort() & 0xFFFF];
                    b.get(text);
                    utf8[i] = new String(text, StandardCharsets.UTF_8);
                    break;
                }
                case 3: case 4: b.getInt(); break;
                case 5: case 6: b.getLong(); i++; break;
                case 7: case 8: b.getShort(); break;
                case 9: case 10: case 11: case 12: b.getInt(); break;
                default: throw new IllegalArgumentException("constant pool tag " + tag);
            }
        }
        b.getShort(); // access flags
        b.getShort(); // this class
        b.getShort(); // super class
        skip(b, (b.getShort() & 0xFFFF) * 2);
        int fields = b.getShort() & 0xFFFF;
        for (int f = 0; f < fields; f++) {
            skip(b, 6);
            skipAttributes(b);
        }
        List<Frame> frames = new ArrayList<>();
        int methods = b.getShort() & 0xFFFF;
        for (int m = 0; m < methods; m++) {
            Frame frame = new Frame();
            int access = b.getShort() & 0xFFFF;
            frame.name = utf8[b.getShort() & 0xFFFF];
            frame.descriptor = utf8[b.getShort() & 0xFFFF];
            frame.argumentWords = argumentWords(frame.descriptor) + ((access & ACC_STATIC) != 0 ? 0 : 1);
            int attributes = b.getShort() & 0xFFFF;
            for (int a = 0; a < attributes; a++) {
                String name = utf8[b.getShort() & 0xFFFF];
                int length = b.getInt();
                if ("Code".equals(name)) {
                    frame.hasCode = true;
                    b.getShort(); // max stack
                    frame.maxLocals = b.getShort() & 0xFFFF;
                    skip(b, length - 4);
                } else {
                    skip(b, length);
                }
            }
            frames.add(frame);
        }
        return frames;
    }

    /** Words the parameters take: long and double two, every other type (arrays and objects too) one. */
    static int argumentWords(String descriptor) {
        int words = 0;
        int i = descriptor.indexOf('(') + 1;
        while (i < descriptor.length() && descriptor.charAt(i) != ')') {
            char c = descriptor.charAt(i);
            if (c == '[') {
                while (descriptor.charAt(i) == '[')
                    i++;
                if (descriptor.charAt(i) == 'L')
                    i = descriptor.indexOf(';', i);
                words++;
            } else if (c == 'L') {
                i = descriptor.indexOf(';', i);
                words++;
            } else {
                words += (c == 'J' || c == 'D') ? 2 : 1;
            }
            i++;
        }
        return words;
    }

    private static void skipAttributes(ByteBuffer b) {
        int n = b.getShort() & 0xFFFF;
        for (int a = 0; a < n; a++) {
            b.getShort();
            skip(b, b.getInt());
        }
    }

    private static void skip(ByteBuffer b, int n) {
        b.position(b.position() + n);
    }
}
