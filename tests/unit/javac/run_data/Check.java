// Output helpers of the library check programs.
public class Check {
    public static void show(String label, String value) {
        System.out.print(label);
        System.out.print(" = [");
        System.out.print(value);
        System.out.println("]");
    }

    public static void show(String label, int value) {
        System.out.print(label);
        System.out.print(" = ");
        System.out.println(value);
    }

    public static void show(String label, boolean value) {
        System.out.print(label);
        System.out.print(" = ");
        System.out.println(value);
    }

}
