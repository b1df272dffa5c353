package gpkg;

public class Helper {
    public static int twice(int x) {
        return x * 2;
    }
}
