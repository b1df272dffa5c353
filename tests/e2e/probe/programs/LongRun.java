// A long-running loop that prints a progress line every so often and a checksum at the end.
public class LongRun {
    public static void main() {
        int sum = 0;
        int lines = 0;
        for (int round = 0; round < 300; round++) {
            for (int i = 0; i < 200; i++) {
                sum = (short) (sum * 31 + (i ^ round));
            }
            if (round % 3 == 0) {
                System.out.print("round ");
                System.out.print(round);
                System.out.print(" sum ");
                System.out.println(sum);
                lines++;
            }
        }
        System.out.println("lines " + lines + " final " + sum);
        StringBuffer line = new StringBuffer(80);
        for (int row = 0; row < 150; row++) {
            line.setLength(0);
            for (int c = 0; c < 60; c++) line.append((char) ('!' + (row * 7 + c) % 90));
            System.out.println(line);
        }
    }
}
