// A tokenizer and a recursive-descent calculator with precedence, parentheses and errors.
public class Calc {
    static class ParseError extends Exception {
        final int pos;
        ParseError(String msg, int pos) { super(msg); this.pos = pos; }
    }

    private final String src;
    private int pos;
    private int depth;

    Calc(String src) { this.src = src; }

    private char peek() {
        while (pos < src.length() && src.charAt(pos) == ' ') pos++;
        return pos < src.length() ? src.charAt(pos) : (char) 0;
    }

    private boolean eat(char c) {
        if (peek() == c) { pos++; return true; }
        return false;
    }

    int parse() throws ParseError {
        int v = expr();
        if (peek() != 0) throw new ParseError("unexpected '" + peek() + "'", pos);
        return v;
    }

    private int expr() throws ParseError {
        int v = term();
        for (;;) {
            if (eat('+')) v += term();
            else if (eat('-')) v -= term();
            else return v;
        }
    }

    private int term() throws ParseError {
        int v = unary();
        for (;;) {
            if (eat('*')) v *= unary();
            else if (eat('/')) {
                int at = pos;
                int d = unary();
                if (d == 0) throw new ParseError("division by zero", at);
                v /= d;
            } else if (eat('%')) v %= unary();
            else return v;
        }
    }

    private int unary() throws ParseError {
        if (eat('-')) return -unary();
        if (eat('+')) return unary();
        return power();
    }

    private int power() throws ParseError {
        int base = primary();
        if (eat('^')) {
            int e = unary();
            int r = 1;
            while (e-- > 0) r *= base;
            return r;
        }
        return base;
    }

    private int primary() throws ParseError {
        char c = peek();
        if (c == '(') {
            pos++;
            if (++depth > 20) throw new ParseError("too deep", pos);
            int v = expr();
            depth--;
            if (!eat(')')) throw new ParseError("missing )", pos);
            return v;
        }
        if (c >= '0' && c <= '9') {
            int v = 0;
            while (pos < src.length() && Character.isDigit(src.charAt(pos))) {
                v = v * 10 + (src.charAt(pos) - '0');
                if (v > 3276) { pos++; break; }
                pos++;
            }
            return v;
        }
        if (c == 0) throw new ParseError("unexpected end", pos);
        throw new ParseError("bad char '" + c + "'", pos);
    }

    public static void main() {
        String[] inputs = {
            "1 + 2 * 3", "(1 + 2) * 3", "2 ^ 3 ^ 2", "-2 ^ 2", "100 / 7 % 4", "-(-(-5))",
            "10 - 4 - 3", "2 * (3 + 4) * (5 - 1) / 3", "7 / 0", "3 + ", "(1 + 2", "4 $ 4",
            "((((((((((((((((((((((1))))))))))))))))))))))", " 12 34", "181*181", "-32767 - 1", "",
        };
        for (int i = 0; i < inputs.length; i++) {
            try {
                System.out.println(inputs[i] + " = " + new Calc(inputs[i]).parse());
            } catch (ParseError e) {
                System.out.println(inputs[i] + " : " + e.getMessage() + " at " + e.pos);
            }
        }
    }
}
