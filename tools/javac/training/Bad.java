// Problems of each kind, so the problem log is read while the archive is made.
public class Bad {
    static void f() {
        int x = "text";
        int unused = 3;
    }
    void g( {
}
