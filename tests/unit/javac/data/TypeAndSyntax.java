public class TypeAndSyntax {
    static void f() {
	int x = "text";
    }
    void g( {
    }
}
