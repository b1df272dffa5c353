import vorla.core.Terminal;

// A small stack-machine shell: commands typed one per line operate on a stack of ints.
public class Shell {
    static abstract class Command {
        final String name;
        final int needs;
        Command(String name, int needs) { this.name = name; this.needs = needs; }
        abstract void run(Stack s, String arg);
    }

    static class Stack {
        private int[] items = new int[6];
        private int top;
        void push(int v) {
            if (top == items.length)
                throw new IllegalStateException("stack full");
            items[top++] = v;
        }
        int pop() { return items[--top]; }
        int peek() { return items[top - 1]; }
        int size() { return top; }
        public String toString() {
            StringBuffer b = new StringBuffer("[");
            for (int i = 0; i < top; i++) {
                if (i > 0) b.append(',');
                b.append(items[i]);
            }
            return b.append(']').toString();
        }
    }

    static Command[] commands;

    static void init() {
        commands = new Command[] {
            new Command("push", 0) { void run(Stack s, String arg) { s.push(Integer.parseInt(arg)); } },
            new Command("pop", 1) { void run(Stack s, String arg) { System.out.println("popped " + s.pop()); } },
            new Command("dup", 1) { void run(Stack s, String arg) { s.push(s.peek()); } },
            new Command("add", 2) { void run(Stack s, String arg) { s.push(s.pop() + s.pop()); } },
            new Command("sub", 2) { void run(Stack s, String arg) { int b = s.pop(); s.push(s.pop() - b); } },
            new Command("mul", 2) { void run(Stack s, String arg) { s.push(s.pop() * s.pop()); } },
            new Command("div", 2) { void run(Stack s, String arg) { int b = s.pop(); s.push(s.pop() / b); } },
            new Command("swap", 2) { void run(Stack s, String arg) { int b = s.pop(), a = s.pop(); s.push(b); s.push(a); } },
            new Command("show", 0) { void run(Stack s, String arg) { System.out.println(s); } },
        };
    }

    static Command lookup(String name) {
        for (int i = 0; i < commands.length; i++)
            if (commands[i].name.equals(name))
                return commands[i];
        return null;
    }

    public static void main() {
        init();
        Stack stack = new Stack();
        char[] buf = new char[40];
        int lineNo = 0;
        for (;;) {
            int n = Terminal.readLine(buf);
            lineNo++;
            String line = new String(buf, 0, n).trim();
            if (line.equals("quit"))
                break;
            if (line.length() == 0 || line.charAt(0) == '#')
                continue;
            int sp = line.indexOf(' ');
            String word = (sp < 0 ? line : line.substring(0, sp)).toLowerCase();
            String arg = sp < 0 ? null : line.substring(sp + 1).trim();
            Command c = lookup(word);
            try {
                if (c == null)
                    throw new RuntimeException("unknown command " + word);
                if (stack.size() < c.needs)
                    throw new RuntimeException(c.name + " needs " + c.needs);
                c.run(stack, arg);
            } catch (ArithmeticException e) {
                System.out.println(lineNo + ": division by zero");
            } catch (NumberFormatException e) {
                System.out.println(lineNo + ": not a number: " + arg);
            } catch (RuntimeException e) {
                System.out.println(lineNo + ": " + e.getMessage());
            }
        }
        System.out.println("bye with " + stack);
    }
}
