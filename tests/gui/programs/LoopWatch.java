// A local that changes line by line, an array, a static, then a loop that keeps the module running.
public class LoopWatch {
    static int total = 5;

    public static void main() {
        int[] cells = new int[2];
        int count = 3;
        count = count + 1; // stop: count is 3
        total = count; // stop: count is 4
        while (total > 0) {
            cells[0] = cells[0] + 1;
        }
    }
}
