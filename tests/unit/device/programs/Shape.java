// A square with a name, built by a constructor and an instance initialiser.
public class Shape extends Tally {
    static int made = 100;
    int side;
    int extra;
    {
        extra = 5;
    }

    Shape(int side) {
        this.side = side;
        made++;
    }

    int area() {
        int side = this.side + extra;
        return side * side;
    }

    int count(int n) {
        return n + side;
    }
}
