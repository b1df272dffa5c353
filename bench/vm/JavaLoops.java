// The loops of vm_bench written in Java, timed on the JDK's interpreter (java -Xint) as vm_bench's baseline.
//
// javac compiles each method to the same bytecodes, one for one, as the device
// program of the same name in vm_bench.cpp, so both sides run the same number
// of instructions for a given number of rounds.
//
// Usage: java -Xint JavaLoops <arithmetic|array|calls> <rounds> <repetitions>
// prints, one line a repetition, the nanoseconds the loop took.
// java -Xint JavaLoops serve stays loaded and reads one command a line from
// standard input, "<loop> <rounds>"; it runs that loop once and prints its
// nanoseconds, until the end of the input (vm_bench takes turns with it so).
public class JavaLoops {
    // 14 instructions a turn of the inner loop, 30000 turns a round.
    static int arithmetic(int rounds) {
        int x = 0;
        do {
            int i = 0;
            do {
                i++;
                x ^= i;
                x += i << 1;
            } while (i < 30000);
        } while (--rounds > 0);
        return x;
    }

    // 12 instructions a turn, 64 turns a round: an array store and load with their checks.
    static int array(int rounds) {
        int[] a = new int[64];
        int x = 0;
        do {
            int i = 0;
            do {
                a[i] = i;
                x = a[i];
                i++;
            } while (i < 64);
        } while (--rounds > 0);
        return x;
    }

    static int fib(int n) {
        if (n < 2)
            return n;
        return fib(n - 1) + fib(n - 2);
    }

    // fib(20) a round: 21891 calls and returns.
    static int calls(int rounds) {
        int x = 0;
        do {
            x += fib(20);
        } while (--rounds > 0);
        return x;
    }

    static int run(String loop, int rounds) {
        switch (loop) {
        case "arithmetic": return arithmetic(rounds);
        case "array": return array(rounds);
        case "calls": return calls(rounds);
        default: throw new IllegalArgumentException("unknown loop " + loop);
        }
    }

    // Keeps the results alive; never printed in practice.
    static void keep(int sink) {
        if (sink == 42)
            System.err.println(sink);
    }

    static void serve() throws java.io.IOException {
        java.io.BufferedReader in = new java.io.BufferedReader(new java.io.InputStreamReader(System.in));
        int sink = 0;
        for (String line; (line = in.readLine()) != null;) {
            String[] words = line.trim().split(" +");
            int rounds = Integer.parseInt(words[1]);
            long start = System.nanoTime();
            sink += run(words[0], rounds);
            System.out.println(System.nanoTime() - start);
            System.out.flush();
        }
        keep(sink);
    }

    public static void main(String[] args) throws java.io.IOException {
        if (args.length == 1 && args[0].equals("serve")) {
            serve();
            return;
        }
        String loop = args[0];
        int rounds = Integer.parseInt(args[1]);
        int repetitions = Integer.parseInt(args[2]);
        int sink = 0;
        for (int r = 0; r < repetitions; r++) {
            long start = System.nanoTime();
            sink += run(loop, rounds);
            System.out.println(System.nanoTime() - start);
        }
        keep(sink);
    }
}
