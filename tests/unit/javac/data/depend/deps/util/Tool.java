package util;

public class Tool {
    public static String name() {
        return "tool";
    }
}
