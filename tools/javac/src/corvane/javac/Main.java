package corvane.javac;

import java.io.File;
import java.io.IOException;
import java.io.PrintStream;
import java.io.PrintWriter;
import java.io.StringWriter;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;

/**
 * corvane-javac: compiles Java sources for the Corvane Vorla module with the
 * Eclipse batch compiler and reports every problem in the "+E" form that the
 * IDE's compiler runner reads:
 *
 * <pre>
 * FILE:STARTLINE:STARTCOL:ENDLINE:ENDCOL:
 *     Semantic Error: text
 * </pre>
 *
 * Command line: {@code corvane-javac [+E] [-depend] [-g] [-nowarn] [-unchecked] [-d DIR]
 * [-classpath CP] FILE...}. CP is separated by ";" (a folder whose name holds
 * ";" is written in double quotes); -classpath may be given more than once. The class path is also
 * the boot class path, so no class of the host JDK is visible: the module's
 * class library must be on it. Sources are compiled at source level 1.3 for
 * target 1.1 (class file version 45.3). A source that is valid UTF-8 is read
 * as UTF-8, any other as ISO-8859-1, as the IDE's editor reads it. Class files go beside their sources
 * unless -d names a folder. Sources of classes the files use are found in
 * the files' own source roots and along the class path; they are compiled
 * when their class file is missing or older than the source, and with
 * -depend (or +F) always.
 *
 * What the module cannot run (interfaces, long, float and double values,
 * and the other limits ModuleLimits checks) is reported as an error at its
 * place in the source, and its unit writes no class file. -unchecked skips
 * these checks: it makes class files that only the linker refuses, for the
 * linker's own tests.
 *
 * Exit status: 0 success (warnings allowed), 1 compile errors, 2 bad command
 * line or unreadable input.
 */
public final class Main {
    static final int EXIT_OK = 0;
    static final int EXIT_ERRORS = 1;
    static final int EXIT_USAGE = 2;

    /** Thrown for a bad command line or bad input; its text is printed as one line. */
    static final class UsageException extends Exception {
        private static final long serialVersionUID = 1L;
        UsageException(String message) { super(message); }
    }

    private final List<String> files = new ArrayList<>();
    private final List<String> classPath = new ArrayList<>();
    private String outputDir;
    private boolean debugInfo;
    private boolean noWarnings;
    private boolean depend;
    private boolean unchecked;

    /**
     * The folder relative names are taken from: the JVM's own working folder
     * for a command-line run, the requester's for a resident compile.
     */
    private final File base;

    private Main(File base) {
        this.base = base;
    }

    public static void main(String[] args) {
        if (args.length > 0 && args[0].equals(ResidentServer.OPTION)) {
            System.exit(ResidentServer.serve(args));
            return;
        }
        PrintStream out = System.out;
        int rc = compile(args, null, out);
        out.flush();
        System.exit(rc);
    }

    /**
     * One compile as the command line runs it, its messages written to out;
     * relative names are taken from base (null: the working folder). Returns
     * the exit status.
     */
    static int compile(String[] args, File base, PrintStream out) {
        int rc;
        Main main = new Main(base);
        try {
            rc = main.run(args, out);
        } catch (UsageException e) {
            out.println("corvane-javac: " + e.getMessage());
            rc = EXIT_USAGE;
        } catch (Throwable t) {
            // Never a stack trace: what went wrong, in the location form on
            // the first source when there is one, so the IDE lists it too.
            String text = "corvane-javac: internal error: " + t;
            if (main.files.isEmpty())
                out.println(text);
            else
                reportAt(out, main.files.get(0), text);
            rc = EXIT_USAGE;
        }
        out.flush();
        return rc;
    }

    /** A name from the command line as a file: relative names hang from base. */
    private File resolve(String name) {
        File f = new File(name);
        return base == null || f.isAbsolute() ? f : new File(base, name);
    }

    int run(String[] args, PrintStream out) throws UsageException, IOException {
        parseArguments(args);
        if (files.isEmpty())
            throw new UsageException("no source file given (usage: corvane-javac [+E] [-depend] [-g] [-nowarn] [-unchecked] [-d DIR] [-classpath CP] FILE...)");

        // A source that cannot be read is reported in the location form, so the
        // IDE lists it like any other compiler message.
        boolean unreadable = false;
        Set<String> given = new LinkedHashSet<>();
        for (String f : files) {
            File file = resolve(f);
            if (!file.isFile() || !file.canRead()) {
                reportAt(out, f, "Cannot read the source file \"" + f + "\".");
                unreadable = true;
                continue;
            }
            if (!f.endsWith(".java")) {
                reportAt(out, f, "The source file \"" + f + "\" does not end in .java.");
                unreadable = true;
                continue;
            }
            given.add(file.toPath().toAbsolutePath().normalize().toString()); // a file named twice is compiled once
        }
        List<String> sources = new ArrayList<>(given);
        if (unreadable)
            return EXIT_ERRORS;
        if (outputDir != null) {
            File d = resolve(outputDir);
            if ((!d.isDirectory() && !d.mkdirs()) || !d.canWrite()) {
                reportAt(out, sources.get(0), "Cannot write class files to the folder \"" + outputDir + "\".");
                return EXIT_ERRORS;
            }
        }

        // Search path: the source roots of the given files first (so sibling
        // classes are found), then the class path in its order.
        Set<String> search = new LinkedHashSet<>();
        for (String s : sources)
            search.add(SourceRoot.of(new File(s)).getAbsolutePath());
        for (String e : classPath) {
            File f = resolve(e);
            if (f.isDirectory() || (f.isFile() && isArchive(e)))
                search.add(f.getAbsolutePath());
        }
        // Folders (and archives) that hold java.lang are the boot class path:
        // the module's class library, read as class files. The others hold
        // the program; with -depend they are a source path as well, so every
        // class the files use that has a source there is compiled again even
        // when its class file looks current (a constant it took from another
        // class may have changed). Without -depend a source is compiled only
        // when its class file is missing or older.
        List<String> boot = new ArrayList<>();
        List<String> program = new ArrayList<>();
        for (String entry : search) {
            if (isArchive(entry) || holdsJavaLang(new File(entry)))
                boot.add(entry);
            else
                program.add(entry);
        }
        if (boot.isEmpty()) {
            // Nothing provides java.lang: the compiler says so for each file.
            boot.addAll(program);
            program.clear();
        }
        String bootPath = String.join(File.pathSeparator, boot);
        String programPath = program.isEmpty() ? bootPath : String.join(File.pathSeparator, program);

        File log = File.createTempFile("corvane-javac", ".xml");
        try {
            List<String> ecj = new ArrayList<>();
            ecj.add("-source"); ecj.add("1.3");
            ecj.add("-target"); ecj.add("1.1");
            // Sources found along the paths are read as UTF-8; each named file in
            // the encoding decided for it, as the IDE's editor reads it.
            ecj.add("-encoding"); ecj.add(SourceEncoding.UTF8);
            ecj.add("-bootclasspath"); ecj.add(bootPath);
            ecj.add("-classpath"); ecj.add(programPath);
            if (depend && !program.isEmpty()) {
                ecj.add("-sourcepath"); ecj.add(programPath);
            }
            ecj.add("-log"); ecj.add(log.getAbsolutePath());
            ecj.add("-proc:none");
            if (debugInfo) {
                ecj.add("-g");
                ecj.add("-preserveAllLocals");
            }
            if (noWarnings)
                ecj.add("-nowarn");
            if (outputDir != null) {
                ecj.add("-d"); ecj.add(resolve(outputDir).getAbsolutePath());
            }
            for (String source : sources)
                ecj.add(source + "[" + SourceEncoding.of(Files.readAllBytes(new File(source).toPath())) + "]");

            StringWriter ecjOut = new StringWriter();
            StringWriter ecjErr = new StringWriter();
            boolean ok = ModuleBatchCompiler.compile(ecj.toArray(new String[0]),
                    new PrintWriter(ecjOut), new PrintWriter(ecjErr), !unchecked);

            ProblemLog problems = ProblemLog.read(log);
            int errors = problems.print(out, sources.get(0));
            // A failure the log holds no problem for (a class file that could
            // not be written, for instance) is reported on the first source
            // with the compiler's own first line, so the IDE lists it too.
            String extra = (ecjErr.toString() + "\n" + ecjOut.toString()).trim();
            if (extra.contains("No .class file created")) {
                String line = extra.substring(extra.indexOf("No .class file created")).split("\\R")[0];
                reportAt(out, sources.get(0), line);
                return EXIT_ERRORS;
            }
            if (!ok && errors == 0) {
                reportAt(out, sources.get(0), extra.isEmpty()
                        ? "The compiler failed without a message."
                        : extra.split("\\R")[0]);
                return EXIT_ERRORS;
            }
            return (ok && errors == 0) ? EXIT_OK : EXIT_ERRORS;
        } finally {
            Files.deleteIfExists(log.toPath());
        }
    }

    /** An error that belongs to no position of the file: reported at its start. */
    private static void reportAt(PrintStream out, String file, String text) {
        out.println(file + ":1:1:1:1:");
        out.println("    Semantic Error: " + text.replace('\r', ' ').replace('\n', ' '));
    }

    private static boolean holdsJavaLang(File folder) {
        return new File(folder, "java/lang/Object.class").isFile()
                || new File(folder, "java/lang/Object.java").isFile();
    }

    private static boolean isArchive(String name) {
        String n = name.toLowerCase();
        return n.endsWith(".jar") || n.endsWith(".zip");
    }

    private void parseArguments(String[] args) throws UsageException {
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            switch (a) {
                case "-depend":
                case "+F":
                    depend = true;
                    break;
                case "+E":
                case "-O":
                    // +E is the only message form written; there is no
                    // optimiser to switch on.
                    break;
                case "-g":
                    debugInfo = true;
                    break;
                case "-nowarn":
                    noWarnings = true;
                    break;
                case "-unchecked":
                    unchecked = true;
                    break;
                case "-classpath":
                case "-cp":
                    if (++i >= args.length)
                        throw new UsageException("missing value after " + a);
                    classPath.addAll(splitClassPath(args[i]));
                    break;
                case "-d":
                    if (++i >= args.length)
                        throw new UsageException("missing value after -d");
                    outputDir = args[i];
                    break;
                default:
                    if ((a.startsWith("-") || a.startsWith("+")) && a.length() > 1)
                        throw new UsageException("unknown option \"" + a + "\"");
                    files.add(a);
            }
        }
    }

    /**
     * The folders of a class path: pieces separated by ";", empty ones
     * dropped; a piece in double quotes is one folder whose name may hold ";".
     */
    static List<String> splitClassPath(String path) {
        List<String> out = new ArrayList<>();
        int i = 0;
        while (i <= path.length()) {
            StringBuilder piece = new StringBuilder();
            int close = i < path.length() && path.charAt(i) == '"' ? path.indexOf('"', i + 1) : -1;
            if (close >= 0) {
                piece.append(path, i + 1, close);
                i = close + 1;
            }
            int end = path.indexOf(';', i);
            if (end < 0)
                end = path.length();
            piece.append(path, i, end);
            if (piece.length() > 0)
                out.add(piece.toString());
            i = end + 1;
        }
        return out;
    }
}
