package corvane.javac;

import java.io.File;
import java.io.PrintStream;
import java.io.StringReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

import javax.xml.XMLConstants;
import javax.xml.parsers.DocumentBuilder;
import javax.xml.parsers.DocumentBuilderFactory;

import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.Node;
import org.w3c.dom.NodeList;
import org.xml.sax.InputSource;
import org.xml.sax.helpers.DefaultHandler;

/**
 * The problems of one compile, read from the compiler's XML log, and their
 * printing in the "+E" form: a location line
 * {@code FILE:STARTLINE:STARTCOL:ENDLINE:ENDCOL:} and a message line that
 * starts with blanks and holds "Syntax Error:", "Semantic Error:" or
 * "Warning:".
 */
final class ProblemLog {
    /** The compiler's category number of syntax problems. */
    private static final int CATEGORY_SYNTAX = 20;

    /** One problem as the log holds it. */
    static final class Problem {
        String file;          // null: not tied to a source
        int charStart;
        int charEnd;
        int line;
        String severity;      // ERROR, WARNING or INFO
        int category;
        String message;
    }

    final List<Problem> problems = new ArrayList<>();

    static ProblemLog read(File log) {
        ProblemLog result = new ProblemLog();
        if (!log.isFile() || log.length() == 0)
            return result;
        Document doc;
        try {
            DocumentBuilderFactory f = DocumentBuilderFactory.newInstance();
            // The log names a DTD on the web: never fetch it.
            f.setValidating(false);
            f.setNamespaceAware(false);
            f.setFeature("http://apache.org/xml/features/nonvalidating/load-external-dtd", false);
            f.setAttribute(XMLConstants.ACCESS_EXTERNAL_DTD, "");
            f.setAttribute(XMLConstants.ACCESS_EXTERNAL_SCHEMA, "");
            f.setExpandEntityReferences(false);
            DocumentBuilder b = f.newDocumentBuilder();
            // A failure is reported once, below, not by the parser on the error output.
            b.setErrorHandler(new DefaultHandler());
            String text = new String(Files.readAllBytes(log.toPath()), StandardCharsets.UTF_8);
            doc = b.parse(new InputSource(new StringReader(withoutControlCharacters(text))));
        } catch (Exception e) {
            throw new IllegalStateException("cannot read the compiler's problem log: " + e.getMessage());
        }
        NodeList list = doc.getElementsByTagName("problem");
        for (int i = 0; i < list.getLength(); i++) {
            Element e = (Element) list.item(i);
            Problem p = new Problem();
            p.file = sourceOf(e);
            p.charStart = intAttr(e, "charStart", -1);
            p.charEnd = intAttr(e, "charEnd", -1);
            p.line = intAttr(e, "line", 1);
            p.severity = e.getAttribute("severity");
            p.category = intAttr(e, "categoryID", 0);
            NodeList msgs = e.getElementsByTagName("message");
            p.message = msgs.getLength() > 0 ? ((Element) msgs.item(0)).getAttribute("value") : "";
            result.problems.add(p);
        }
        return result;
    }

    /**
     * The log quotes source lines as they are, and a control character in
     * the source (which is no XML character) would make it unreadable: each
     * one becomes a blank.
     */
    static String withoutControlCharacters(String s) {
        StringBuilder b = null;
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                if (b == null)
                    b = new StringBuilder(s);
                b.setCharAt(i, ' ');
            }
        }
        return b == null ? s : b.toString();
    }

    private static String sourceOf(Element problem) {
        for (Node n = problem.getParentNode(); n != null; n = n.getParentNode())
            if (n instanceof Element && ((Element) n).getTagName().equals("source"))
                return ((Element) n).getAttribute("path");
        return null;
    }

    private static int intAttr(Element e, String name, int dflt) {
        String v = e.getAttribute(name);
        if (v == null || v.isEmpty())
            return dflt;
        try {
            return Integer.parseInt(v);
        } catch (NumberFormatException ex) {
            return dflt;
        }
    }

    /**
     * Prints every problem; a problem tied to no source is put on
     * {@code defaultFile}. Returns the number of errors.
     */
    int print(PrintStream out, String defaultFile) {
        Map<String, SourcePositions> positions = new HashMap<>();
        int errors = 0;
        for (Problem p : problems) {
            String file = p.file != null && !p.file.isEmpty() ? p.file : defaultFile;
            SourcePositions pos = positions.computeIfAbsent(file, k -> SourcePositions.of(new File(k)));
            int startLine;
            int startCol;
            int endLine;
            int endCol;
            if (p.charStart < 0) {
                startLine = endLine = Math.max(p.line, 1);
                startCol = endCol = 1;
            } else {
                int end = p.charEnd < p.charStart ? p.charStart : p.charEnd;
                startLine = pos.line(p.charStart);
                startCol = pos.column(p.charStart);
                endLine = pos.line(end);
                endCol = pos.column(end);
            }
            String kind;
            if ("ERROR".equals(p.severity)) {
                errors++;
                kind = p.category == CATEGORY_SYNTAX ? "Syntax Error: " : "Semantic Error: ";
            } else {
                kind = "Warning: ";
            }
            out.println(file + ":" + startLine + ":" + startCol + ":" + endLine + ":" + endCol + ":");
            out.println("    " + kind + oneLine(p.message));
        }
        return errors;
    }

    /** A message on one line: the compiler runner reads one message line per problem. */
    private static String oneLine(String s) {
        return s.replace('\r', ' ').replace('\n', ' ');
    }
}
