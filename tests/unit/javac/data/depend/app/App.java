import util.Tool;

public class App {
    public static void main() {
        System.out.println(Tool.name());
    }
}
