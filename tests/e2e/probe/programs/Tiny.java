// A tiny stack machine interpreting a program held in a byte array, dispatching with a switch.
public class Tiny {
    static final byte PUSH = 1, ADD = 2, SUB = 3, MUL = 4, JNZ = 5, DUP = 6, PRINT = 7, HALT = 8, SWAP = 9, DEC = 10,
            OVER = 11, POP = 12, CALL = 13, RET = 14, EMIT = 15;

    static int[] stack = new int[32];
    static int sp;
    static int[] calls = new int[8];
    static int csp;
    static StringBuffer out = new StringBuffer();

    static void push(int v) { stack[sp++] = v; }
    static int pop() { return stack[--sp]; }

    static int run(byte[] code) {
        int pc = 0, steps = 0;
        sp = 0; csp = 0;
        while (true) {
            steps++;
            byte op = code[pc++];
            switch (op) {
            case PUSH: push(code[pc++]); break;
            case ADD: push(pop() + pop()); break;
            case SUB: { int b = pop(); push(pop() - b); break; }
            case MUL: push(pop() * pop()); break;
            case DUP: { int v = pop(); push(v); push(v); break; }
            case OVER: push(stack[sp - 2]); break;
            case SWAP: { int b = pop(), a = pop(); push(b); push(a); break; }
            case DEC: stack[sp - 1]--; break;
            case POP: sp--; break;
            case JNZ: { int target = code[pc++]; if (pop() != 0) pc = target; break; }
            case CALL: calls[csp++] = pc + 1; pc = code[pc]; break;
            case RET: pc = calls[--csp]; break;
            case PRINT: out.append(pop()).append(' '); break;
            case EMIT: out.append((char) pop()); break;
            case HALT: return steps;
            default:
                throw new IllegalArgumentException("bad opcode " + op + " at " + (pc - 1));
            }
        }
    }

    public static void main() {
        // factorial of 7: acc=1, n=7; loop: acc*=n; n--; jnz loop
        byte[] fact = { PUSH, 1, PUSH, 7, /*4*/ DUP, JNZ, 9, POP, HALT, /*9*/ SWAP, OVER, MUL, SWAP, DEC, DUP, JNZ, 9, POP,
                PRINT, HALT };
        System.out.println("steps " + run(fact) + " out " + out);
        out.setLength(0);
        // countdown printing letters via a subroutine
        byte[] letters = { PUSH, 5, /*2*/ DUP, CALL, 12, DEC, DUP, JNZ, 2, POP, HALT, 0, /*12*/ DUP, PUSH, 64, ADD, EMIT,
                RET };
        System.out.println("steps " + run(letters) + " out " + out);
        try {
            run(new byte[] { PUSH, 3, (byte) 0x99 });
        } catch (IllegalArgumentException e) {
            System.out.println(e.getMessage());
        }
        try {
            run(new byte[] { PUSH, 3, ADD });
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("stack underflow sp " + sp);
        }
    }
}
