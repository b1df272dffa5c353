// Sorting and searching object arrays with comparisons through an abstract class.
public class Sorts {
    static abstract class Order {
        abstract int compare(Object a, Object b);
        Order reversed() {
            final Order self = this;
            return new Order() {
                int compare(Object a, Object b) { return self.compare(b, a); }
            };
        }
        Order then(final Order next) {
            final Order self = this;
            return new Order() {
                int compare(Object a, Object b) {
                    int c = self.compare(a, b);
                    return c != 0 ? c : next.compare(a, b);
                }
            };
        }
    }

    static class Part {
        String name; int weight; int id;
        Part(int id, String name, int weight) { this.id = id; this.name = name; this.weight = weight; }
        public String toString() { return id + ":" + name + "/" + weight; }
    }

    static class ByWeight extends Order {
        int compare(Object a, Object b) { return ((Part) a).weight - ((Part) b).weight; }
    }

    static class ByName extends Order {
        int compare(Object a, Object b) { return ((Part) a).name.compareTo(((Part) b).name); }
    }

    static void insertionSort(Object[] a, Order o) {
        for (int i = 1; i < a.length; i++) {
            Object x = a[i];
            int j = i - 1;
            while (j >= 0 && o.compare(a[j], x) > 0) { a[j + 1] = a[j]; j--; }
            a[j + 1] = x;
        }
    }

    static int comparisons;

    static void quickSort(Object[] a, int lo, int hi, Order o) {
        if (lo >= hi) return;
        Object pivot = a[(lo + hi) >>> 1];
        int i = lo, j = hi;
        while (i <= j) {
            while (count(o.compare(a[i], pivot)) < 0) i++;
            while (count(o.compare(a[j], pivot)) > 0) j--;
            if (i <= j) { Object t = a[i]; a[i++] = a[j]; a[j--] = t; }
        }
        quickSort(a, lo, j, o);
        quickSort(a, i, hi, o);
    }

    static int count(int c) { comparisons++; return c; }

    static int binarySearch(Object[] a, Object key, Order o) {
        int lo = 0, hi = a.length - 1;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            int c = o.compare(a[mid], key);
            if (c < 0) lo = mid + 1;
            else if (c > 0) hi = mid - 1;
            else return mid;
        }
        return -(lo + 1);
    }

    static void show(String label, Object[] a) {
        System.out.print(label);
        for (int i = 0; i < a.length; i++) System.out.print(" " + a[i]);
        System.out.println();
    }

    public static void main() {
        String[] names = { "gear", "axle", "bolt", "nut", "cam", "gear", "axle", "pin", "bolt", "hub" };
        int[] weights = { 40, 12, 3, 1, 25, 38, 12, 2, 3, 90 };
        Part[] parts = new Part[names.length];
        for (int i = 0; i < parts.length; i++) parts[i] = new Part(i, names[i], weights[i]);

        Object[] a = new Object[parts.length];
        for (int i = 0; i < a.length; i++) a[i] = parts[i];
        insertionSort(a, new ByWeight());
        show("weight", a);
        insertionSort(a, new ByName());
        show("name (stable)", a);
        insertionSort(a, new ByName().then(new ByWeight().reversed()));
        show("name, heavy first", a);
        System.out.println("find bolt/3 at " + binarySearch(a, new Part(-1, "bolt", 3), new ByName().then(new ByWeight().reversed())));
        System.out.println("find cog at " + binarySearch(a, new Part(-1, "cog", 0), new ByName()));

        Part[] many = new Part[60];
        int seed = 17;
        for (int i = 0; i < many.length; i++) {
            seed = (seed * 31 + 74) % 1021;
            many[i] = new Part(i, "p" + (seed % 10), seed);
        }
        quickSort(many, 0, many.length - 1, new ByWeight().reversed());
        boolean sorted = true;
        for (int i = 1; i < many.length; i++) if (many[i - 1].weight < many[i].weight) sorted = false;
        System.out.println("quick " + sorted + " " + comparisons + " first " + many[0] + " last " + many[59]);
        System.out.println("search " + binarySearch(many, many[33], new ByWeight().reversed()) + " "
                + binarySearch(many, new Part(0, "", 2000), new ByWeight().reversed()));
    }
}
