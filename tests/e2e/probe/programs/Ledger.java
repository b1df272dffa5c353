import vorla.core.Terminal;

// Reads commands and numbers typed at the terminal: a small ledger of named accounts.
public class Ledger {
    static class Account {
        String name;
        int balance;
        Account next;

        Account(String name, Account next) {
            this.name = name;
            this.next = next;
        }
    }

    static Account accounts;

    static Account find(String name, boolean create) {
        for (Account a = accounts; a != null; a = a.next)
            if (a.name.equals(name))
                return a;
        if (!create)
            return null;
        accounts = new Account(name, accounts);
        return accounts;
    }

    public static void main() {
        char[] line = new char[32];
        System.out.println("ledger ready");
        while (true) {
            int n = Terminal.readLine(line);
            if (n == 0)
                break;
            String cmd = new String(line, 0, n).trim();
            int space = cmd.indexOf(' ');
            String verb = space < 0 ? cmd : cmd.substring(0, space);
            String arg = space < 0 ? "" : cmd.substring(space + 1).trim();
            if (verb.equals("add") || verb.equals("take")) {
                Account a = find(arg, verb.equals("add"));
                if (a == null) {
                    System.out.println("no account " + arg);
                    continue;
                }
                System.out.print("amount? ");
                try {
                    int amount = Terminal.readInt();
                    a.balance += verb.equals("add") ? amount : -amount;
                    System.out.println(a.name + " = " + a.balance);
                } catch (NumberFormatException e) {
                    System.out.println("not a number");
                }
            } else if (verb.equals("list")) {
                int total = 0;
                for (Account a = accounts; a != null; a = a.next) {
                    System.out.println("  " + a.name + ": " + a.balance);
                    total += a.balance;
                }
                System.out.println("total " + total);
            } else if (verb.equalsIgnoreCase("key")) {
                System.out.print("press a key: ");
                int b = Terminal.read();
                Terminal.write((char) b);
                Terminal.write(' ');
                Terminal.write(b);
                Terminal.writeLine("");
                Terminal.read();
            } else {
                System.out.println("unknown '" + verb + "'");
            }
        }
        System.out.println("bye");
    }
}
