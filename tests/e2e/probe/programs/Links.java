// A doubly linked list with removal from the ends and the middle, reversal and removal while walking.
public class Links {
    static class Node {
        int v;
        Node prev, next;
        Node(int v) { this.v = v; }
    }

    static class List {
        Node head, tail;
        int n;

        void addLast(int v) {
            Node x = new Node(v);
            if (tail == null) { head = tail = x; } else { tail.next = x; x.prev = tail; tail = x; }
            n++;
        }

        void addFirst(int v) {
            Node x = new Node(v);
            if (head == null) { head = tail = x; } else { x.next = head; head.prev = x; head = x; }
            n++;
        }

        void unlink(Node x) {
            if (x.prev == null) head = x.next; else x.prev.next = x.next;
            if (x.next == null) tail = x.prev; else x.next.prev = x.prev;
            x.prev = x.next = null;
            n--;
        }

        int removeFirst() {
            if (head == null) throw new IllegalStateException("empty");
            int v = head.v;
            unlink(head);
            return v;
        }

        int removeLast() {
            if (tail == null) throw new IllegalStateException("empty");
            int v = tail.v;
            unlink(tail);
            return v;
        }

        int removeIf(int mod) {
            int count = 0;
            Node x = head;
            while (x != null) {
                Node next = x.next;
                if (x.v % mod == 0) { unlink(x); count++; }
                x = next;
            }
            return count;
        }

        void reverse() {
            Node x = head;
            while (x != null) {
                Node t = x.next;
                x.next = x.prev;
                x.prev = t;
                x = t;
            }
            Node t = head; head = tail; tail = t;
        }

        String forward() {
            StringBuffer b = new StringBuffer("[");
            for (Node x = head; x != null; x = x.next) { b.append(x.v); if (x.next != null) b.append(' '); }
            return b.append(']').toString();
        }

        String backward() {
            StringBuffer b = new StringBuffer("[");
            for (Node x = tail; x != null; x = x.prev) { b.append(x.v); if (x.prev != null) b.append(' '); }
            return b.append(']').toString();
        }
    }

    public static void main() {
        List l = new List();
        for (int i = 1; i <= 10; i++) l.addLast(i);
        l.addFirst(0);
        l.addFirst(-1);
        System.out.println(l.forward() + " " + l.n);
        System.out.println(l.removeFirst() + " " + l.removeLast() + " " + l.forward());
        System.out.println("removed " + l.removeIf(3) + " " + l.forward() + " " + l.backward());
        l.reverse();
        System.out.println(l.forward() + " " + l.backward());
        while (l.n > 1) l.removeLast();
        System.out.println(l.forward() + " " + l.backward() + " " + (l.head == l.tail));
        l.removeFirst();
        System.out.println(l.forward() + " " + (l.head == null) + " " + (l.tail == null));
        try {
            l.removeLast();
        } catch (IllegalStateException e) {
            System.out.println("caught " + e.getMessage());
        }
        l.addLast(42);
        l.reverse();
        System.out.println(l.forward() + l.backward());
    }
}
