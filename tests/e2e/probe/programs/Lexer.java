// A state machine over characters: splits a line of source into tokens.
public class Lexer {
    static final int START = 0, IDENT = 1, NUMBER = 2, STRING = 3, COMMENT = 4, OP = 5, HEX = 6;

    static String kind(int state) {
        switch (state) {
        case IDENT: return "id";
        case NUMBER: case HEX: return "num";
        case STRING: return "str";
        case OP: return "op";
        default: return "?";
        }
    }

    static void lex(String src) {
        int state = START;
        StringBuffer tok = new StringBuffer();
        int count = 0;
        for (int i = 0; i <= src.length(); i++) {
            char c = i < src.length() ? src.charAt(i) : '\n';
            boolean again;
            do {
                again = false;
                switch (state) {
                case START:
                    if (c == ' ' || c == '\t' || c == '\n') break;
                    tok.setLength(0);
                    if (Character.isLetter(c) || c == '_') { state = IDENT; tok.append(c); }
                    else if (Character.isDigit(c)) { state = NUMBER; tok.append(c); }
                    else if (c == '"') state = STRING;
                    else if (c == '/' && i + 1 < src.length() && src.charAt(i + 1) == '/') state = COMMENT;
                    else { tok.append(c); state = OP; }
                    break;
                case IDENT:
                    if (Character.isLetterOrDigit(c) || c == '_') tok.append(c);
                    else { emit(state, tok); count++; state = START; again = true; }
                    break;
                case NUMBER:
                    if (Character.isDigit(c)) tok.append(c);
                    else if ((c == 'x' || c == 'X') && tok.length() == 1 && tok.charAt(0) == '0') { tok.append(c); state = HEX; }
                    else { emit(state, tok); count++; state = START; again = true; }
                    break;
                case HEX:
                    if (Character.digit(c, 16) >= 0) tok.append(c);
                    else { emit(state, tok); count++; state = START; again = true; }
                    break;
                case STRING:
                    if (c == '"') { emit(state, tok); count++; state = START; }
                    else if (c == '\n') { System.out.println("unterminated string"); state = START; }
                    else tok.append(c);
                    break;
                case COMMENT:
                    if (c == '\n') state = START;
                    break;
                case OP:
                    char first = tok.charAt(0);
                    if (tok.length() == 1 && (c == '=' && "=!<>+-*/".indexOf(first) >= 0
                            || c == first && "+-&|<>".indexOf(c) >= 0)) {
                        tok.append(c);
                        emit(state, tok); count++; state = START;
                    } else { emit(state, tok); count++; state = START; again = true; }
                    break;
                }
            } while (again);
        }
        System.out.println("  " + count + " tokens");
    }

    static void emit(int state, StringBuffer tok) {
        System.out.print(kind(state) + ":" + tok + " ");
    }

    public static void main() {
        lex("int x1 = 0x1F + count++ * 42;");
        lex("if (a <= b && c != d) s = \"hi there\"; // done");
        lex("x<<=2;y>>3");
        lex("\"open");
        lex("");
        lex("_a9__ b_ 007 0xg");
    }
}
