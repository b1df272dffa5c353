// Under errors/: copied for tests but never compiled (it does not compile).
public class Broken {
    int x = ;
}
