// CTOVLinker: the debug map between image offsets and source lines.
#include <cctype>
#include <cstdlib>

#include "app/eerror.h"
#include "app/status.h"
#include "classfile/java_opcodes.h"
#include "linker/ctov_linker.h"
#include "linker/finally_subroutines.h"
#include "linker/instruction_walk.h"

namespace {

bool SamePrefixIgnoringCase(const std::string& a, const std::string& b, size_t n)
{
    if (a.size() < n || b.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The line entry of a method nearest at or after line, for the two line queries.
struct Candidate {
    int distance = -1;
    int methodIndex = 0;
    const LineNumberEntry* entry = nullptr;
};

Candidate NearestLine(const CJavaClass& cls, int line, int maxDistance)
{
    Candidate best;
    for (int m = 0; m < cls.MethodCount(); ++m) {
        const MethodInfo& method = cls.Method(m);
        if ((method.accessFlags & ACC_NATIVE) || !method.hasLineNumbers || method.lineNumbers.empty())
            continue;
        if (method.lineNumbers.front().line > line)
            continue;
        for (const LineNumberEntry& e : method.lineNumbers) {
            if (e.line < line)
                continue;
            const int distance = e.line - line;
            if (distance < maxDistance && (best.distance < 0 || distance < best.distance)) {
                best.distance = distance;
                best.methodIndex = m;
                best.entry = &e;
            }
            break;  // the first entry at or after the line is this method's candidate
        }
    }
    return best;
}

}  // namespace

int CTOVLinker::LineOfPc(const CJavaClass& cls, int methodIndex, int pc) const
{
    return cls.LineOfPc(methodIndex, pc);
}

SourcePosition CTOVLinker::SourcePositionOfPc(int pc) const
{
    for (int i = laidOutClasses_ - 1; i >= 0; --i) {
        CJavaClass& cls = *classes_[i];
        for (int m = cls.MethodCount() - 1; m >= 0; --m) {
            const int offset = cls.Method(m).imageOffset;
            if (offset > pc)
                continue;
            SourcePosition result;
            result.javaClass = &cls;
            result.methodIndex = m;
            result.codePosition = pc - offset - PrologueBytes(cls, m);
            result.line = cls.LineOfPc(m, pc);  // JVM 26 without line numbers
            result.fileName = cls.SourceFileName();
            if (settings_.traceLineTranslate)
                DebugPrintf("Method offset = %d, pc = %d, jPC = %d, line = %d", offset, pc, result.codePosition,
                            result.line);
            return result;
        }
    }
    throw EError(ecIDE, 16, pc);
}

std::vector<int> CTOVLinker::HandlerAddressesAt(int pc) const
{
    std::vector<int> addresses;
    // The same method search as the source position, without needing line numbers.
    for (int i = laidOutClasses_ - 1; i >= 0; --i) {
        const CJavaClass& cls = *classes_[i];
        for (int m = cls.MethodCount() - 1; m >= 0; --m) {
            const int offset = cls.Method(m).imageOffset;
            if (offset > pc)
                continue;
            const int base = offset + PrologueBytes(cls, m);
            const int javaPc = pc - base;
            for (int e = 0; e < cls.ExceptionTableLength(m); ++e) {
                const ExceptionInfo entry = cls.ExceptionEntryAt(m, e);
                if (entry.startPc <= javaPc && javaPc < entry.endPc)
                    addresses.push_back(base + entry.handlerPc);
            }
            return addresses;
        }
    }
    return addresses;
}

const CJavaClass* CTOVLinker::MatchSourceClass(const std::string& sourcePath) const
{
    if (sourcePath.size() > 4) {
        const size_t n = sourcePath.size() - 4;  // "X.java" matches "X.class": the dot is compared
        for (int i = 0; i < laidOutClasses_; ++i)
            if (SamePrefixIgnoringCase(classes_[i]->ClassFilePath(), sourcePath, n))
                return classes_[i].get();
    }
    throw EError(ecIDE, 19, sourcePath);
}

const LineNumberEntry* CTOVLinker::NearestLineOfSource(const std::string& sourcePath, int line, int maxDistance,
                                                      const CJavaClass*& cls, int& methodIndex) const
{
    cls = MatchSourceClass(sourcePath);
    Candidate best = NearestLine(*cls, line, maxDistance);
    // The other classes written in the same file, after the one named like it.
    const std::string source = cls->SourceFileName();
    for (int i = 0; i < laidOutClasses_; ++i) {
        const CJavaClass* other = classes_[i].get();
        if (other == cls || other->SourceFileName().size() != source.size() ||
            !SamePrefixIgnoringCase(other->SourceFileName(), source, source.size()))
            continue;
        const Candidate c = NearestLine(*other, line, maxDistance);
        if (c.entry && (!best.entry || c.distance < best.distance)) {
            best = c;
            cls = other;
        }
    }
    methodIndex = best.methodIndex;
    return best.entry;
}

int CTOVLinker::BreakableLine(const std::string& sourcePath, int line) const
{
    const CJavaClass* cls = nullptr;
    int methodIndex = 0;
    const LineNumberEntry* entry = NearestLineOfSource(sourcePath, line, 100000, cls, methodIndex);
    if (!entry)
        throw EError(ecIDE, 20);
    return entry->line;
}

LinePosition CTOVLinker::ImagePositionOfLine(const std::string& sourcePath, int line) const
{
    const CJavaClass* cls = nullptr;
    int methodIndex = 0;
    const LineNumberEntry* entry = NearestLineOfSource(sourcePath, line, 1000, cls, methodIndex);
    if (!entry)
        throw EError(ecIDE, 20);
    LinePosition result;
    result.javaClass = const_cast<CJavaClass*>(cls);
    result.methodIndex = methodIndex;
    result.pc = PositionOfEntry(*cls, methodIndex, *entry);
    return result;
}

std::vector<int> CTOVLinker::OtherPositionsOfLine(const LinePosition& at, int line) const
{
    std::vector<int> positions;
    if (!at.javaClass)
        return positions;
    const CJavaClass& cls = *at.javaClass;
    for (int m = 0; m < cls.MethodCount(); ++m) {
        if (m == at.methodIndex)
            continue;
        // The entry this method offers for the line (as the search above picks a method's
        // candidate), when that entry is the line itself.
        const MethodInfo& method = cls.Method(m);
        if ((method.accessFlags & ACC_NATIVE) || !method.hasLineNumbers || method.lineNumbers.empty() ||
            method.lineNumbers.front().line > line)
            continue;
        for (const LineNumberEntry& e : method.lineNumbers) {
            if (e.line < line)
                continue;
            if (e.line == line)
                positions.push_back(PositionOfEntry(cls, m, e));
            break;
        }
    }
    return positions;
}

int CTOVLinker::PositionOfEntry(const CJavaClass& cls, int methodIndex, const LineNumberEntry& first) const
{
    // A finally line's first entry lies on one of the paths into the block (the try body's
    // jump, the catch-any handler, the rethrow); its breakpoint belongs where every path runs.
    const int finallyPc = FinallyPositionOfLine(cls, methodIndex, first);
    if (finallyPc >= 0)
        return finallyPc;
    // On a catch line the first entry is the try body's jump over the handler, reached
    // only when nothing was thrown; a breakpoint there is meant for the caught exception.
    const int handler = CatchHandlerOfLine(cls, methodIndex, first);
    if (handler >= 0)
        return handler;
    // A loop tested at its bottom begins its line with the jump to that test, run once; the
    // breakpoint belongs on the test, which every turn runs.
    const int test = LoopTestOfLine(cls, methodIndex, first);
    return test >= 0 ? test : cls.Method(methodIndex).imageOffset + first.startPc;
}

int CTOVLinker::LoopTestOfLine(const CJavaClass& cls, int methodIndex, const LineNumberEntry& first) const
{
    const MethodInfo& method = cls.Method(methodIndex);
    const int base = method.imageOffset + PrologueBytes(cls, methodIndex);
    auto javaPc = [&](const LineNumberEntry& e) { return e.startPc == 0 ? 0 : method.imageOffset + e.startPc - base; };
    const int at = javaPc(first);
    const std::vector<uint8_t>& code = method.code;
    if (at < 0 || static_cast<size_t>(at) + 3 > code.size())
        return -1;
    int target = 0;
    if (code[at] == op_goto) {
        target = at + static_cast<int16_t>(code[at + 1] << 8 | code[at + 2]);
    } else if (code[at] == op_goto_w && static_cast<size_t>(at) + 5 <= code.size()) {
        target = at + static_cast<int32_t>(static_cast<uint32_t>(code[at + 1]) << 24 | code[at + 2] << 16 |
                                           code[at + 3] << 8 | code[at + 4]);
    } else {
        return -1;
    }
    // Only a jump to code that begins another part of this same line: nothing runs between.
    for (const LineNumberEntry& e : method.lineNumbers)
        if (&e != &first && e.line == first.line && javaPc(e) == target)
            return base + target;
    return -1;
}

int CTOVLinker::FinallyPositionOfLine(const CJavaClass& cls, int methodIndex, const LineNumberEntry& first) const
{
    const MethodInfo& method = cls.Method(methodIndex);
    if (!method.hasCode || method.code.empty())
        return -1;
    const std::vector<FinallySubroutine> subroutines = FinallySubroutines(cls, methodIndex);
    if (subroutines.empty())
        return -1;
    const int base = method.imageOffset + PrologueBytes(cls, methodIndex);
    // Line starts count the prologue, except those kept at pc 0 in front of it.
    auto javaPc = [&](const LineNumberEntry& e) { return e.startPc == 0 ? 0 : method.imageOffset + e.startPc - base; };
    // How many finally blocks hold pc: 2 inside a finally nested in another.
    auto depth = [&](int pc) {
        int n = 0;
        for (const FinallySubroutine& s : subroutines)
            if (s.start <= pc && pc <= s.end)
                ++n;
        return n;
    };
    const int firstPc = javaPc(first);
    // A try that begins on the line (try and finally written on one line) runs the line's
    // first entry before anything can be thrown.
    for (int e = 0; e < cls.ExceptionTableLength(methodIndex); ++e) {
        const ExceptionInfo handler = cls.ExceptionEntryAt(methodIndex, e);
        if (!handler.catchClassName.empty())
            continue;
        int tryStart = handler.startPc;
        for (int o = 0; o < cls.ExceptionTableLength(methodIndex); ++o) {
            const ExceptionInfo other = cls.ExceptionEntryAt(methodIndex, o);
            if (other.handlerPc == handler.handlerPc && other.startPc < tryStart)
                tryStart = other.startPc;
        }
        if (firstPc <= tryStart && cls.LineOfPc(methodIndex, base + tryStart) == first.line)
            return -1;
    }
    // The line's first code inside its innermost block: the subroutine's start for
    // "finally {", its ret for the block's closing brace, the first entry itself for a line
    // that begins inside. In a finally nested in another, the inner block's jumps and
    // rethrow lie in the outer block and run on one path only; the inner block's own code
    // runs on all of them.
    int best = -1;
    int bestDepth = 0;
    for (const LineNumberEntry& e : method.lineNumbers) {
        if (e.line != first.line)
            continue;
        const int pc = javaPc(e);
        const int d = depth(pc);
        if (d > 0 && (d > bestDepth || (d == bestDepth && pc < best))) {
            best = pc;
            bestDepth = d;
        }
    }
    return best < 0 ? -1 : base + best;
}

int CTOVLinker::CatchHandlerOfLine(const CJavaClass& cls, int methodIndex, const LineNumberEntry& first) const
{
    const int base = cls.Method(methodIndex).imageOffset + PrologueBytes(cls, methodIndex);
    // The line starts at pc 0 of the Java code when its entry kept pc 0 (in front of the prologue).
    const int firstJavaPc = first.startPc == 0 ? 0 : cls.Method(methodIndex).imageOffset + first.startPc - base;
    int best = -1;
    for (int e = 0; e < cls.ExceptionTableLength(methodIndex); ++e) {
        const ExceptionInfo entry = cls.ExceptionEntryAt(methodIndex, e);
        // A finally handler is reached only when an exception passes; the normal path runs
        // the finally code elsewhere, so it would trade one missed path for the other.
        if (entry.catchClassName.empty())
            continue;
        // A line whose own code the handler guards (try and catch written on one line) is
        // reached first by the normal path: it keeps its first entry.
        if (entry.startPc <= firstJavaPc && firstJavaPc < entry.endPc)
            continue;
        const int address = base + entry.handlerPc;
        if (cls.LineOfPc(methodIndex, address) != first.line)
            continue;
        if (best < 0 || address < best)
            best = address;
    }
    return best;
}

MethodLocation CTOVLinker::MethodOfRecordOffset(int offset) const
{
    for (int i = 0; i < laidOutClasses_; ++i)
        for (const MethodSlot& slot : classes_[i]->MethodTable())
            if (slot.recordOffset == offset && slot.implementingClass)
                return {slot.implementingClass, slot.methodIndex};
    throw EError(ecIDE, 15);
}
