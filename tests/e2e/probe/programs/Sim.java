// A queue simulation over a 16-bit random generator, with a pool of event objects made once and reused.
public class Sim {
    static int seed = 12345;

    static int random(int bound) {
        seed = (short) (seed * 25173 + 13849);
        int r = (seed >> 4) & 0x7FF;
        return r % bound;
    }

    static class Event {
        int time, kind, id;
        Event next;
    }

    static Event free;
    static int made;

    static Event obtain(int time, int kind, int id) {
        Event e = free;
        if (e == null) { e = new Event(); made++; } else free = e.next;
        e.time = time; e.kind = kind; e.id = id; e.next = null;
        return e;
    }

    static void release(Event e) { e.next = free; free = e; }

    static Event queue;

    static void schedule(Event e) {
        if (queue == null || e.time < queue.time) { e.next = queue; queue = e; return; }
        Event p = queue;
        while (p.next != null && p.next.time <= e.time) p = p.next;
        e.next = p.next;
        p.next = e;
    }

    public static void main() {
        int clock = 0, served = 0, waiting = 0, maxWaiting = 0, busyUntil = 0, totalWait = 0;
        int[] arrivedAt = new int[64];
        int[] line = new int[64];
        int head = 0, tail = 0;
        schedule(obtain(0, 0, 0));
        int nextId = 1;
        while (queue != null && served < 400) {
            Event e = queue;
            queue = e.next;
            clock = e.time;
            if (e.kind == 0) {
                arrivedAt[e.id & 63] = clock;
                line[tail] = e.id; tail = (tail + 1) & 63; waiting++;
                if (waiting > maxWaiting) maxWaiting = waiting;
                schedule(obtain(clock + 1 + random(9), 0, nextId++));
                if (busyUntil <= clock) schedule(obtain(clock, 1, 0));
            } else if (waiting > 0 && busyUntil <= clock) {
                int id = line[head]; head = (head + 1) & 63; waiting--;
                totalWait += clock - arrivedAt[id & 63];
                served++;
                busyUntil = clock + 2 + random(6);
                schedule(obtain(busyUntil, 1, 0));
            }
            release(e);
            if (served % 100 == 0 && e.kind == 1 && waiting >= 0) {
                System.out.print("");
            }
        }
        System.out.println("clock " + clock + " served " + served + " max waiting " + maxWaiting + " total wait " + (short) totalWait
                + " events made " + made + " seed " + seed);
        int[] hist = new int[10];
        for (int i = 0; i < 1000; i++) hist[random(10)]++;
        for (int i = 0; i < 10; i++) System.out.print(hist[i] + " ");
        System.out.println();
    }
}
