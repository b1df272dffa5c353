// Recursion.
public class Recursion {
    static int fib(int n) {
        return n < 2 ? n : fib(n - 1) + fib(n - 2);
    }

    static int fact(int n) {
        return n <= 1 ? 1 : n * fact(n - 1);
    }

    static int hanoi(int n, int from, int to, int via) {
        if (n == 0)
            return 0;
        return hanoi(n - 1, from, via, to) + 1 + hanoi(n - 1, via, to, from);
    }

    static int ackermann(int m, int n) {
        if (m == 0)
            return n + 1;
        if (n == 0)
            return ackermann(m - 1, 1);
        return ackermann(m - 1, ackermann(m, n - 1));
    }

    static String binary(int n) {
        return n < 2 ? String.valueOf(n) : binary(n / 2) + (n % 2);
    }

    static boolean isEven(int n) {
        return n == 0 ? true : isOdd(n - 1);
    }

    static boolean isOdd(int n) {
        return n == 0 ? false : isEven(n - 1);
    }

    public static void main() {
        for (int i = 0; i <= 15; i++)
            System.out.print(fib(i) + " ");
        System.out.println();
        System.out.println(fact(7));
        System.out.println(hanoi(10, 1, 3, 2));
        System.out.println(ackermann(2, 3));
        System.out.println(binary(1234));
        System.out.println(isEven(40));
        System.out.println(isOdd(17));
    }
}
