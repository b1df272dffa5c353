// A priority queue of tasks kept as a binary heap, ordered through an abstract comparison.
public class Tasks {
    static abstract class Prioritised {
        abstract int priority();
        boolean before(Prioritised o) {
            return priority() < o.priority() || priority() == o.priority() && seq() < o.seq();
        }
        abstract int seq();
    }

    static int nextSeq;

    static class Task extends Prioritised {
        final String name;
        int prio;
        final int seq = nextSeq++;
        Task(String name, int prio) { this.name = name; this.prio = prio; }
        int priority() { return prio; }
        int seq() { return seq; }
        public String toString() { return name + "@" + prio; }
    }

    static class Urgent extends Task {
        Urgent(String name) { super(name, 0); }
        int priority() { return -100; }
        public String toString() { return "!" + super.toString(); }
    }

    static class Heap {
        Prioritised[] items = new Prioritised[4];
        int size;
        void add(Prioritised p) {
            if (size == items.length) {
                Prioritised[] n = new Prioritised[size * 2];
                for (int k = 0; k < size; k++) n[k] = items[k];
                items = n;
            }
            int i = size++;
            items[i] = p;
            while (i > 0 && items[i].before(items[(i - 1) / 2])) {
                swap(i, (i - 1) / 2);
                i = (i - 1) / 2;
            }
        }
        Prioritised poll() {
            if (size == 0) return null;
            Prioritised top = items[0];
            items[0] = items[--size];
            items[size] = null;
            int i = 0;
            for (;;) {
                int l = 2 * i + 1, r = l + 1, m = i;
                if (l < size && items[l].before(items[m])) m = l;
                if (r < size && items[r].before(items[m])) m = r;
                if (m == i) break;
                swap(i, m);
                i = m;
            }
            return top;
        }
        void swap(int a, int b) { Prioritised t = items[a]; items[a] = items[b]; items[b] = t; }
    }

    public static void main() {
        Heap h = new Heap();
        String[] names = { "mail", "build", "test", "lint", "deploy", "docs", "bench", "fmt", "scan" };
        int[] prios = { 5, 2, 2, 7, 1, 9, 5, 7, 3 };
        for (int i = 0; i < names.length; i++) h.add(new Task(names[i], prios[i]));
        h.add(new Urgent("fire"));
        System.out.print("order:");
        Prioritised p;
        int n = 0;
        while ((p = h.poll()) != null) {
            System.out.print(" " + p);
            if (++n == 4) { h.add(new Urgent("late")); h.add(new Task("again", 2)); }
        }
        System.out.println();
        System.out.println("capacity " + h.items.length + " seq " + nextSeq + " empty " + (h.poll() == null));
    }
}
