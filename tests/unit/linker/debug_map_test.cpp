// The debug map: image pcs to source lines, source lines to breakable lines and image positions, records to methods.
#include <algorithm>

#include "classfile/java_opcodes.h"
#include "linker_test_support.h"

using namespace linker_test;

namespace {

class DebugMap : public LinkerTest {
protected:
    int LineOf(const CJavaClass& cls, const std::string& method, int pcOffset)
    {
        const int m = MethodNamed(cls, method);
        return linker->SourcePositionOfPc(cls.Method(m).imageOffset + pcOffset).line;
    }
    // The image position of a line's breakpoint, checked to be breakable on
    // that very line and to map back to it.
    LinePosition CheckedPositionOfLine(const std::string& source, int line)
    {
        EXPECT_EQ(linker->BreakableLine(source, line), line);
        const LinePosition at = linker->ImagePositionOfLine(source, line);
        EXPECT_EQ(linker->SourcePositionOfPc(at.pc).line, line);
        return at;
    }
    // The image addresses of a line's entries in a method's line table, in table order.
    static std::vector<int> LineEntryAddresses(const MethodInfo& method, int line)
    {
        std::vector<int> addresses;
        for (const LineNumberEntry& l : method.lineNumbers)
            if (l.line == line)
                addresses.push_back(method.imageOffset + l.startPc);
        return addresses;
    }
    std::shared_ptr<const CTOVLinker> linker;
};

TEST_F(DebugMap, PcToSourceLine)
{
    linker = Link("Lines", FixturePath("linker"));
    const CJavaClass& lines = *ClassNamed(*linker, "Lines");
    const int main = MethodNamed(lines, "main");
    const int code = lines.Method(main).imageOffset;
    // One initialiser (Other's) runs first: 3 bytes of prologue in front of main's code.
    ASSERT_EQ(linker->InitialiserCount(), 1);
    SourcePosition start = linker->SourcePositionOfPc(code);
    EXPECT_EQ(start.line, 6);
    EXPECT_EQ(start.codePosition, -3);
    EXPECT_EQ(start.javaClass, &lines);
    EXPECT_EQ(start.fileName, FixtureDir("linker") + "/Lines.java");
    EXPECT_EQ(linker->SourcePositionOfPc(code + 2).line, 6);  // inside the prologue
    // v = 1 is iconst_1 putstatic (4 bytes); v = 2 starts at Java pc 4.
    EXPECT_EQ(linker->SourcePositionOfPc(code + 3 + 3).line, 6);
    SourcePosition second = linker->SourcePositionOfPc(code + 3 + 4);
    EXPECT_EQ(second.line, 8);
    EXPECT_EQ(second.codePosition, 4);
    // Another class's method at its own first byte.
    const CJavaClass& other = *ClassNamed(*linker, "Other");
    EXPECT_EQ(LineOf(other, "value", 0), 10);
    // Other's own main is not the entry: no initialiser calls, its lines start at its code.
    const int otherMain = other.Method(MethodNamed(other, "main")).imageOffset;
    EXPECT_EQ(linker->SourcePositionOfPc(otherMain).codePosition, 0);
    EXPECT_EQ(linker->SourcePositionOfPc(otherMain + 3).line, 14);
    EXPECT_EQ(linker->SourcePositionOfPc(otherMain + 4).line, 15);
    EXPECT_EQ(linker->ImagePositionOfLine(FixtureDir("linker") + "/Other.java", 15).pc, otherMain + 4);
    EXPECT_THROW(linker->SourcePositionOfPc(19), EError);
    try {
        linker->SourcePositionOfPc(5);
        FAIL() << "pc 5 lies in the header";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), "Unable to do line number translation for pc = 5.");
    }
}

TEST_F(DebugMap, TraceOfThePcTranslation)
{
    Options.debugLineTranslate = true;
    linker = Link("Lines", FixturePath("linker"));
    RecordingSink sink;
    const CJavaClass& lines = *ClassNamed(*linker, "Lines");
    const int code = lines.Method(MethodNamed(lines, "main")).imageOffset;
    linker->SourcePositionOfPc(code + 7);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], "[Debug] Method offset = " + std::to_string(code) + ", pc = " + std::to_string(code + 7) +
                                 ", jPC = 4, line = 8");
}

TEST_F(DebugMap, BreakableLines)
{
    linker = Link("Lines", FixturePath("linker"));
    const std::string source = FixtureDir("linker") + "/Lines.java";
    EXPECT_EQ(linker->BreakableLine(source, 6), 6);
    EXPECT_EQ(linker->BreakableLine(source, 7), 8);  // blank line: the next statement
    const LinePosition at = linker->ImagePositionOfLine(source, 7);
    const CJavaClass& lines = *ClassNamed(*linker, "Lines");
    EXPECT_EQ(at.javaClass, &lines);
    EXPECT_EQ(at.pc, lines.Method(at.methodIndex).imageOffset + 3 + 4);
    EXPECT_EQ(linker->SourcePositionOfPc(at.pc).line, 8);
    try {
        linker->BreakableLine(source, 11);  // past the last statement
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), "Unable to find a breakable line.");
    }
    // The source path is compared without regard to case.
    std::string upper = source;
    upper.replace(upper.size() - 10, 5, "LINES");
    EXPECT_EQ(linker->BreakableLine(upper, 7), 8);
    EXPECT_THROW(linker->BreakableLine(FixtureDir("linker") + "/Nowhere.java", 3), EError);
}

TEST_F(DebugMap, APrefixOfAnotherClassNameDoesNotMatch)
{
    linker = Link("A", FixturePath("linker"));
    // Line 4 of AB.java is its return, line 6 of A.java its main's statement; each
    // request finds its own class (AB has no line 6, A no line 4).
    EXPECT_EQ(linker->BreakableLine(FixtureDir("linker") + "/AB.java", 4), 4);
    EXPECT_EQ(linker->BreakableLine(FixtureDir("linker") + "/A.java", 6), 6);
    EXPECT_THROW(linker->BreakableLine(FixtureDir("linker") + "/A.java", 4), EError);
}

TEST_F(DebugMap, DistantLines)
{
    linker = Link("Far", FixturePath("linker_gen_far"));
    const std::string source = FixtureDir("linker_gen_far") + "/Far.java";
    // main: v = 1 on line 5, then 2000 blank lines, then v = 2.
    const int late = linker->BreakableLine(source, 6);
    EXPECT_EQ(late, 2006);
    EXPECT_THROW(linker->ImagePositionOfLine(source, 6), EError);
    const CJavaClass& far = *ClassNamed(*linker, "Far");
    const int main = MethodNamed(far, "main");
    EXPECT_EQ(linker->ImagePositionOfLine(source, late - 1).pc, far.Method(main).imageOffset + 4);
}

// A breakpoint on a catch line goes where the exception arrives (its handler), not on the
// try body's jump over the handler that the line's first entry holds. A finally line goes
// where every path into the block passes: its subroutine's start for "finally {", its ret
// for the closing brace, its first statement for a brace behind that statement. Other
// lines keep their first entry, a try written on one line with its catch or finally included.
TEST_F(DebugMap, CatchAndFinallyLinesTakeTheirBreakpointsWhereEveryPathPasses)
{
    enum Where { FirstEntry, SecondEntry, Handler, FinallyStart, FinallyRet };
    struct Case {
        const char* what;
        int line;
        Where where;
        const char* caught = "";  // Handler: the class it catches
    };
    const Case cases[] = {
        {"a statement in a try", 12, FirstEntry},
        {"a catch", 13, Handler, "java/lang/RuntimeException"},
        {"the first of two catches", 21, Handler, "java/lang/RuntimeException"},
        {"the second of two catches", 23, Handler, "java/lang/Exception"},
        {"a catch before a finally", 31, Handler, "java/lang/RuntimeException"},
        {"finally after a catch", 33, FinallyStart},
        {"the first statement of a finally", 34, FirstEntry},
        {"the end of a finally", 35, FinallyRet},
        {"finally without a catch", 41, FinallyStart},
        {"the end of a finally without a catch", 43, FinallyRet},
        {"try and catch on one line", 47, FirstEntry},
        {"a catch with its body on the line", 53, Handler, "java/lang/RuntimeException"},
        {"a catch in main, behind the initialiser calls", 59, Handler, "java/lang/RuntimeException"},
        {"a finally's end behind its statement", 68, SecondEntry},
        {"try and finally on one line", 72, FirstEntry},
        {"a try on the line that opens its finally", 76, FirstEntry},
        {"the end of that finally", 78, FinallyRet},
    };
    linker = Link("Catches", FixturePath("linker"));
    const std::string source = FixtureDir("linker") + "/Catches.java";
    ASSERT_EQ(linker->InitialiserCount(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LinePosition at = CheckedPositionOfLine(source, c.line);
        const CJavaClass& cls = *at.javaClass;
        const int m = at.methodIndex;
        const MethodInfo& method = cls.Method(m);
        const int base = method.imageOffset + linker->PrologueBytes(cls, m);
        const int javaPc = at.pc - base;
        std::vector<int> lineEntries = LineEntryAddresses(method, c.line);
        switch (c.where) {
        case FirstEntry:
        case SecondEntry: {
            const size_t n = c.where == FirstEntry ? 0 : 1;
            ASSERT_GT(lineEntries.size(), n);
            EXPECT_EQ(at.pc, lineEntries[n]);
            break;
        }
        case Handler: {
            std::string caught;
            for (int e = 0; e < cls.ExceptionTableLength(m); ++e) {
                const ExceptionInfo entry = cls.ExceptionEntryAt(m, e);
                if (entry.handlerPc == javaPc && !entry.catchClassName.empty())
                    caught = entry.catchClassName;
            }
            EXPECT_EQ(caught, c.caught);
            break;
        }
        case FinallyStart: {
            bool entered = false;  // a jsr of the method enters the block here
            for (int pos = 0; pos < static_cast<int>(method.code.size());) {
                const int jsrAt = pos;
                if (cls.NextInstruction(m, pos) == op_jsr)
                    entered |= jsrAt + static_cast<int16_t>(method.code[jsrAt + 1] << 8 | method.code[jsrAt + 2]) ==
                               javaPc;
            }
            EXPECT_TRUE(entered) << "Java pc " << javaPc;
            break;
        }
        case FinallyRet:
            EXPECT_EQ(method.code[javaPc], op_ret);
            break;
        }
    }
}

// A loop whose condition is tested at its bottom puts a jump there on the loop's line first:
// the line's breakpoint goes on the test, which every turn runs, the first one included.
// A line whose first code is no such jump keeps its first entry.
TEST_F(DebugMap, ALoopLineTakesItsBreakpointAtTheConditionsTest)
{
    struct Case {
        const char* what;
        int line;
        size_t entry;  // which of the line's entries, in pc order
    };
    const Case cases[] = {
        {"a while line", 7, 1},
        {"a for's initialisation", 15, 0},
        {"a for's condition on a line of its own", 16, 1},
        {"a for written on one line", 24, 0},
        {"a while opening main, behind the initialiser call", 29, 1},
    };
    linker = Link("Loops", FixturePath("linker"));
    const std::string source = FixtureDir("linker") + "/Loops.java";
    ASSERT_EQ(linker->InitialiserCount(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LinePosition at = CheckedPositionOfLine(source, c.line);
        const MethodInfo& method = at.javaClass->Method(at.methodIndex);
        std::vector<int> lineEntries = LineEntryAddresses(method, c.line);
        std::sort(lineEntries.begin(), lineEntries.end());
        ASSERT_GT(lineEntries.size(), c.entry);
        EXPECT_EQ(at.pc, lineEntries[c.entry]);
    }
}

TEST_F(DebugMap, MethodOfARecordOffset)
{
    linker = Link("Shapes", FixturePath("linker"));
    const CJavaClass& square = *ClassNamed(*linker, "Square");
    const CJavaClass& base = *ClassNamed(*linker, "Base");
    MethodLocation own = linker->MethodOfRecordOffset(square.MethodRecordOffset("area", "()I"));
    EXPECT_EQ(own.javaClass, &square);
    EXPECT_EQ(square.MethodName(own.methodIndex), "area");
    MethodLocation inherited = linker->MethodOfRecordOffset(square.MethodRecordOffset("sides", "()I"));
    EXPECT_EQ(inherited.javaClass, &base);
    EXPECT_EQ(base.MethodName(inherited.methodIndex), "sides");
    try {
        linker->MethodOfRecordOffset(21);
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), "Stack trace is corrupt.");
    }
    EXPECT_EQ(linker->ClassByOffset(20)->ClassName(), "Shapes");
    EXPECT_THROW(linker->ClassByOffset(21), EError);
    EXPECT_EQ(CTOVLinker::Current(), linker.get());
}

}  // namespace
