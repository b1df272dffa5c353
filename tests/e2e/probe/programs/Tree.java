// A binary search tree with insertion, deletion of leaves, one-child and two-child nodes, and walks.
public class Tree {
    static class Node {
        int key;
        Node left, right;
        Node(int k) { key = k; }
    }

    static Node insert(Node n, int k) {
        if (n == null) return new Node(k);
        if (k < n.key) n.left = insert(n.left, k);
        else if (k > n.key) n.right = insert(n.right, k);
        return n;
    }

    static Node delete(Node n, int k) {
        if (n == null) return null;
        if (k < n.key) { n.left = delete(n.left, k); return n; }
        if (k > n.key) { n.right = delete(n.right, k); return n; }
        if (n.left == null) return n.right;
        if (n.right == null) return n.left;
        Node m = n.right;
        while (m.left != null) m = m.left;
        n.key = m.key;
        n.right = delete(n.right, m.key);
        return n;
    }

    static void inorder(Node n, StringBuffer b) {
        if (n == null) return;
        inorder(n.left, b);
        b.append(n.key).append(' ');
        inorder(n.right, b);
    }

    static String shape(Node n) {
        if (n == null) return ".";
        return "(" + shape(n.left) + n.key + shape(n.right) + ")";
    }

    static int height(Node n) {
        return n == null ? 0 : 1 + Math.max(height(n.left), height(n.right));
    }

    public static void main() {
        Node root = null;
        int[] keys = { 50, 30, 70, 20, 40, 60, 80, 35, 45, 65, 30, -5, 32767, -32768 };
        for (int i = 0; i < keys.length; i++) root = insert(root, keys[i]);
        StringBuffer b = new StringBuffer();
        inorder(root, b);
        System.out.println(b + "h=" + height(root));
        System.out.println(shape(root));
        int[] gone = { 20, 30, 50, 99, 70, -32768, 32767 };
        for (int i = 0; i < gone.length; i++) {
            root = delete(root, gone[i]);
            System.out.println("-" + gone[i] + " " + shape(root));
        }
        for (int i = 0; i < 40; i++) root = insert(root, (i * 37) % 101);
        b.setLength(0);
        inorder(root, b);
        System.out.println(b + "h=" + height(root));
    }
}
