// The loops of vm_bench written in Java, timed on the JDK's interpreter (java -Xint) as vm_bench's baseline.
//
// javac compiles each method to the same bytecodes, one for one, as the device
// program of the same name in vm_bench.cpp, so both sides run the same number
// of instructions for a given number of rounds.
//
// Usage: java -Xint JavaLoops <arithmetic|array|calls> <rounds> <repetitions>
// prints, one line a repetition, the nanoseconds the loop took.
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

    public static void main(String[] args) {
        String loop = args[0];
        int rounds = Integer.parseInt(args[1]);
        int repetitions = Integer.parseInt(args[2]);
        int sink = 0;
        for (int r = 0; r < repetitions; r++) {
            long start = System.nanoTime();
            switch (loop) {
            case "arithmetic": sink += arithmetic(rounds); break;
            case "array": sink += array(rounds); break;
            case "calls": sink += calls(rounds); break;
            default: throw new IllegalArgumentException("unknown loop " + loop);
            }
            System.out.println(System.nanoTime() - start);
        }
        // Keeps the results alive; never printed in practice.
        if (sink == 42)
            System.err.println(sink);
    }
}
