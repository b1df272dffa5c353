// Something that counts; a Shape counts its side too.
public class Tally {
    int count(int n) {
        return n;
    }
}
