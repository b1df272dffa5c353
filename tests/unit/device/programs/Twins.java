// A class with two constructors: its field initialiser and initialiser block run in each.
public class Twins {
    int a = 1;
    int b;
    {
        b = 2;
    }

    Twins() {
        a = a + 10;
    }

    Twins(int v) {
        a = a + v;
    }

    public static void main() {
        Twins one = new Twins();
        Twins two = new Twins(5);
        int sum = one.a + two.a + one.b + two.b;
    }
}
