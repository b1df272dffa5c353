// A hand-written hash table with chains: put, replace, get, remove at the head, middle and tail of a chain, and growth.
public class Hashing {
    static class Entry {
        String key;
        int value;
        Entry next;
        Entry(String key, int value, Entry next) { this.key = key; this.value = value; this.next = next; }
    }

    static class Table {
        Entry[] buckets = new Entry[4];
        int size;

        int index(String key, int n) {
            int h = key.hashCode() & 0x7FFF;
            return h % n;
        }

        void put(String key, int value) {
            int i = index(key, buckets.length);
            for (Entry e = buckets[i]; e != null; e = e.next) {
                if (e.key.equals(key)) { e.value = value; return; }
            }
            buckets[i] = new Entry(key, value, buckets[i]);
            size++;
            if (size > buckets.length * 2) grow();
        }

        void grow() {
            Entry[] old = buckets;
            buckets = new Entry[old.length * 2];
            for (int i = 0; i < old.length; i++) {
                Entry e = old[i];
                while (e != null) {
                    Entry next = e.next;
                    int j = index(e.key, buckets.length);
                    e.next = buckets[j];
                    buckets[j] = e;
                    e = next;
                }
            }
        }

        int get(String key) {
            for (Entry e = buckets[index(key, buckets.length)]; e != null; e = e.next)
                if (e.key.equals(key)) return e.value;
            return -1;
        }

        boolean remove(String key) {
            int i = index(key, buckets.length);
            Entry prev = null;
            for (Entry e = buckets[i]; e != null; prev = e, e = e.next) {
                if (e.key.equals(key)) {
                    if (prev == null) buckets[i] = e.next; else prev.next = e.next;
                    size--;
                    return true;
                }
            }
            return false;
        }

        int longestChain() {
            int best = 0;
            for (int i = 0; i < buckets.length; i++) {
                int n = 0;
                for (Entry e = buckets[i]; e != null; e = e.next) n++;
                if (n > best) best = n;
            }
            return best;
        }
    }

    public static void main() {
        Table t = new Table();
        String[] keys = { "alpha", "beta", "gamma", "delta", "eps", "zeta", "eta", "theta", "iota", "kappa", "lambda", "mu",
                "nu", "xi", "omicron", "pi", "rho", "sigma", "tau", "upsilon" };
        for (int i = 0; i < keys.length; i++) t.put(keys[i], i * 10);
        System.out.println("size " + t.size + " buckets " + t.buckets.length + " longest " + t.longestChain());
        t.put("pi", 314);
        t.put("new", 1);
        for (int i = 0; i < keys.length; i += 3) System.out.print(keys[i] + "=" + t.get(keys[i]) + " ");
        System.out.println();
        System.out.println(t.get("pi") + " " + t.get("missing") + " " + t.get(""));
        int removed = 0;
        for (int i = 0; i < keys.length; i += 2) if (t.remove(keys[i])) removed++;
        System.out.println("removed " + removed + " again " + t.remove("alpha") + " size " + t.size);
        for (int i = 0; i < keys.length; i++) System.out.print(t.get(keys[i]) + " ");
        System.out.println();
        for (int i = 0; i < keys.length; i++) t.remove(keys[i]);
        t.remove("new");
        System.out.println("empty " + t.size + " " + t.longestChain());
        t.put("", 7);
        System.out.println(t.get("") + " " + t.size);
    }
}
