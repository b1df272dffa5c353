package corvane.javac;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.net.StandardProtocolFamily;
import java.net.URISyntaxException;
import java.net.UnixDomainSocketAddress;
import java.nio.ByteBuffer;
import java.nio.channels.SelectionKey;
import java.nio.channels.Selector;
import java.nio.channels.ServerSocketChannel;
import java.nio.channels.SocketChannel;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.util.EnumSet;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.TimeUnit;

/**
 * The resident compiler: one JVM that stays up and compiles on request, so a
 * compile costs no JVM start. It listens on a local socket in a folder only
 * its user can enter (mode 0700, owned by the user; it refuses to serve from
 * any other) and answers each connection with one compile.
 *
 * <p>Command line: {@code corvane-javac --serve SOCKET [--end-with-stdin]
 * [--idle-exit SECONDS]}. With --end-with-stdin it ends when its standard
 * input ends (the IDE that started it has gone); with --idle-exit after that
 * long without a request. It prints "ready" on its standard output once it
 * listens.
 *
 * <p>A request is what the one-shot command line carries and nothing more:
 * the working folder and the arguments, which go to the very compile the
 * command line runs ({@link Main#compile}); nothing else can be asked of the
 * server. Every request gets a fresh compiler with a fresh name environment,
 * and class files and sources are read from disk each time, so the output
 * is the one-shot output. The wire format (all numbers big-endian):
 *
 * <pre>
 * request: "CVJ1" u32 count, then count strings (u32 length, UTF-8 bytes):
 *          the working folder (absolute), then the arguments
 * reply:   'W' while the server lives and works (at once and every 200 ms),
 *          then either 'R' i32 exit-status u32 length output-bytes
 *          or 'X' u32 length UTF-8 reason (the request was not compiled)
 * </pre>
 */
final class ResidentServer {
    static final String OPTION = "--serve";
    static final int EXIT_OTHER_SERVER = 3;

    private static final byte[] MAGIC = {'C', 'V', 'J', '1'};
    private static final int MAX_STRINGS = 4096;
    private static final int MAX_REQUEST_BYTES = 1 << 20;
    private static final long HEARTBEAT_MS = 200;
    /** A requester that connected but does not send its request within this is dropped. */
    private static final long REQUEST_READ_MS = 10000;
    private static final long LIVENESS_CHECK_MS = 1000;

    private final Path socket;
    private final Object compileLock = new Object();
    private final ScheduledExecutorService timers = Executors.newScheduledThreadPool(1, r -> {
        Thread t = new Thread(r, "resident-timer");
        t.setDaemon(true);
        return t;
    });
    private final long[] jarTimes;
    private volatile long lastRequest = System.nanoTime();

    private ResidentServer(Path socket) {
        this.socket = socket;
        this.jarTimes = jarTimes();
    }

    /** Runs the server; returns the exit status when it ends without being asked to by a signal. */
    static int serve(String[] args) {
        String socketName = null;
        boolean endWithStdin = false;
        long idleSeconds = 0;
        try {
            for (int i = 1; i < args.length; i++) {
                switch (args[i]) {
                    case "--end-with-stdin":
                        endWithStdin = true;
                        break;
                    case "--idle-exit":
                        idleSeconds = Long.parseLong(args[++i]);
                        if (idleSeconds < 1)
                            throw new NumberFormatException();
                        break;
                    default:
                        if (socketName != null || args[i].startsWith("-"))
                            throw new IllegalArgumentException(args[i]);
                        socketName = args[i];
                }
            }
        } catch (RuntimeException e) {
            System.err.println("corvane-javac: usage: corvane-javac --serve SOCKET [--end-with-stdin] [--idle-exit SECONDS]");
            return Main.EXIT_USAGE;
        }
        if (socketName == null) {
            System.err.println("corvane-javac: --serve needs the socket's path");
            return Main.EXIT_USAGE;
        }
        Path socket = Paths.get(socketName).toAbsolutePath();
        String unsafe = unsafeFolder(socket.getParent());
        if (unsafe != null) {
            System.err.println("corvane-javac: will not serve from " + socket.getParent() + ": " + unsafe);
            return Main.EXIT_USAGE;
        }
        ResidentServer server = new ResidentServer(socket);
        try {
            return server.run(endWithStdin, idleSeconds);
        } catch (IOException e) {
            System.err.println("corvane-javac: cannot serve on " + socket + ": " + e.getMessage());
            return Main.EXIT_USAGE;
        }
    }

    /** Why the folder is no private folder of this user, or null when it is one. */
    private static String unsafeFolder(Path folder) {
        try {
            PosixFileAttributes a = Files.readAttributes(folder, PosixFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
            if (!a.isDirectory())
                return "not a folder";
            String me = System.getProperty("user.name");
            if (!a.owner().getName().equals(me))
                return "owned by " + a.owner().getName();
            EnumSet<PosixFilePermission> others = EnumSet.of(PosixFilePermission.GROUP_READ,
                    PosixFilePermission.GROUP_WRITE, PosixFilePermission.GROUP_EXECUTE,
                    PosixFilePermission.OTHERS_READ, PosixFilePermission.OTHERS_WRITE,
                    PosixFilePermission.OTHERS_EXECUTE);
            others.retainAll(a.permissions());
            if (!others.isEmpty())
                return "other users have access to it";
            return null;
        } catch (IOException | UnsupportedOperationException e) {
            return e.toString();
        }
    }

    private int run(boolean endWithStdin, long idleSeconds) throws IOException {
        if (Files.exists(socket, LinkOption.NOFOLLOW_LINKS)) {
            // A socket that answers belongs to a server that still lives: it
            // serves. One that is silent or refuses was left by one that ended.
            if (answers(socket))
                return EXIT_OTHER_SERVER;
            Files.deleteIfExists(socket);
        }
        ServerSocketChannel listener = ServerSocketChannel.open(StandardProtocolFamily.UNIX);
        listener.bind(UnixDomainSocketAddress.of(socket));
        Runtime.getRuntime().addShutdownHook(new Thread(this::removeSocket));
        if (endWithStdin)
            startStdinWatch();
        if (idleSeconds > 0) {
            long idleNanos = TimeUnit.SECONDS.toNanos(idleSeconds);
            timers.scheduleAtFixedRate(() -> {
                if (System.nanoTime() - lastRequest > idleNanos)
                    System.exit(Main.EXIT_OK);
            }, 1, 1, TimeUnit.SECONDS);
        }
        System.out.println("ready");
        System.out.flush();
        for (;;) {
            SocketChannel client = listener.accept();
            Thread t = new Thread(() -> answer(client), "resident-request");
            t.setDaemon(true);
            t.start();
        }
    }

    private void removeSocket() {
        try {
            Files.deleteIfExists(socket);
        } catch (IOException e) {
            // The next server finds it silent and replaces it.
        }
    }

    private static void startStdinWatch() {
        Thread t = new Thread(() -> {
            InputStream in = System.in;
            byte[] buffer = new byte[256];
            try {
                while (in.read(buffer) >= 0) {
                    // Whatever comes is ignored; only the end counts.
                }
            } catch (IOException e) {
                // A broken input ends the server like an ended one.
            }
            System.exit(Main.EXIT_OK);
        }, "resident-stdin");
        t.setDaemon(true);
        t.start();
    }

    /** True when a server listens on the socket and says within a second that it lives. */
    private static boolean answers(Path socket) {
        try (SocketChannel ch = SocketChannel.open(StandardProtocolFamily.UNIX)) {
            if (!ch.connect(UnixDomainSocketAddress.of(socket)))
                return false;
            ch.configureBlocking(false);
            try (Selector selector = Selector.open()) {
                ch.register(selector, SelectionKey.OP_READ);
                if (selector.select(LIVENESS_CHECK_MS) == 0)
                    return false;
                ByteBuffer b = ByteBuffer.allocate(1);
                return ch.read(b) == 1 && b.get(0) == 'W';
            }
        } catch (IOException e) {
            return false;
        }
    }

    /** One connection: read the request, compile it, send the reply. */
    private void answer(SocketChannel client) {
        Object writeLock = new Object();
        ScheduledFuture<?> heartbeat = null;
        ScheduledFuture<?> readLimit = timers.schedule(() -> close(client), REQUEST_READ_MS, TimeUnit.MILLISECONDS);
        try {
            send(client, writeLock, new byte[] {'W'});
            String[] request = readRequest(client);
            readLimit.cancel(false);
            lastRequest = System.nanoTime();
            heartbeat = timers.scheduleAtFixedRate(() -> {
                try {
                    send(client, writeLock, new byte[] {'W'});
                } catch (IOException e) {
                    // The requester has gone; the compile still ends normally.
                }
            }, HEARTBEAT_MS, HEARTBEAT_MS, TimeUnit.MILLISECONDS);

            File folder = new File(request[0]);
            if (!folder.isAbsolute() || !folder.isDirectory()) {
                refuse(client, writeLock, heartbeat, "the working folder \"" + request[0] + "\" is no folder");
                return;
            }
            String[] args = new String[request.length - 1];
            System.arraycopy(request, 1, args, 0, args.length);
            int rc;
            byte[] output;
            synchronized (compileLock) {
                if (!java.util.Arrays.equals(jarTimes, jarTimes())) {
                    // The compiler was rebuilt: this JVM would compile with the
                    // old one. The requester runs the new one itself.
                    refuse(client, writeLock, heartbeat, "the compiler has changed since the server started");
                    System.exit(Main.EXIT_OK);
                }
                ByteArrayOutputStream buffer = new ByteArrayOutputStream();
                PrintStream out = new PrintStream(buffer, true, Charset.defaultCharset());
                rc = Main.compile(args, folder, out);
                output = buffer.toByteArray();
            }
            heartbeat.cancel(false);
            ByteBuffer reply = ByteBuffer.allocate(9 + output.length);
            reply.put((byte) 'R').putInt(rc).putInt(output.length).put(output);
            send(client, writeLock, reply.array());
        } catch (IOException | RuntimeException e) {
            // A broken or malformed request gets no compile; the requester
            // sees the connection end and compiles on its own.
        } finally {
            readLimit.cancel(false);
            if (heartbeat != null)
                heartbeat.cancel(false);
            close(client);
        }
    }

    private static void refuse(SocketChannel client, Object writeLock, ScheduledFuture<?> heartbeat, String why)
            throws IOException {
        heartbeat.cancel(false);
        byte[] text = why.getBytes(StandardCharsets.UTF_8);
        ByteBuffer reply = ByteBuffer.allocate(5 + text.length);
        reply.put((byte) 'X').putInt(text.length).put(text);
        send(client, writeLock, reply.array());
    }

    private static void send(SocketChannel client, Object writeLock, byte[] bytes) throws IOException {
        synchronized (writeLock) {
            ByteBuffer b = ByteBuffer.wrap(bytes);
            while (b.hasRemaining())
                client.write(b);
        }
    }

    private static void close(SocketChannel client) {
        try {
            client.close();
        } catch (IOException e) {
            // Nothing more to say to it.
        }
    }

    /** The request's strings: the working folder first, then the arguments. */
    static String[] readRequest(SocketChannel client) throws IOException {
        ByteBuffer head = readFully(client, 8);
        for (int i = 0; i < MAGIC.length; i++)
            if (head.get(i) != MAGIC[i])
                throw new IOException("not a compile request");
        int count = head.getInt(4);
        if (count < 1 || count > MAX_STRINGS)
            throw new IOException("bad request");
        String[] strings = new String[count];
        long total = 0;
        for (int i = 0; i < count; i++) {
            int length = readFully(client, 4).getInt(0);
            total += length;
            if (length < 0 || total > MAX_REQUEST_BYTES)
                throw new IOException("request too large");
            ByteBuffer text = readFully(client, length);
            strings[i] = StandardCharsets.UTF_8.newDecoder().decode(text).toString();
        }
        return strings;
    }

    private static ByteBuffer readFully(SocketChannel client, int n) throws IOException {
        ByteBuffer b = ByteBuffer.allocate(n);
        while (b.hasRemaining())
            if (client.read(b) < 0)
                throw new IOException("request cut short");
        b.flip();
        return b;
    }

    /** The modification times of the jars this JVM compiles with: its own and the batch compiler's. */
    private static long[] jarTimes() {
        return new long[] {jarTime(Main.class), jarTime(org.eclipse.jdt.internal.compiler.batch.Main.class)};
    }

    private static long jarTime(Class<?> c) {
        try {
            return new File(c.getProtectionDomain().getCodeSource().getLocation().toURI()).lastModified();
        } catch (URISyntaxException | RuntimeException e) {
            return 0;
        }
    }
}
