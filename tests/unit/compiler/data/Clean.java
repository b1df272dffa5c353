public class Clean {
    public static void main() {
        int count = 3;
        count++;
    }
}
