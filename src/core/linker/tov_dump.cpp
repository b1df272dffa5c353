// Text dump of a program image.
#include "linker/tov_dump.h"

#include <iterator>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>

#include "linker/device_isa.h"
#include "linker/text_format.h"
#include "linker/tov_layout.h"

namespace {

// Renders a parsed image as text: header, class and method records, disassembled code with its
// handler tables, then strings. The class pass must run before the code pass, because it gathers
// the sorted code offsets from which the code pass works out where each method ends. Lines are
// appended to one string through a printf-style helper.
void Line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendVFormat(out, format, args);
    va_end(args);
}

std::string Printable(const std::string& text)
{
    std::string out;
    // As unsigned char, a byte from 128 up stays positive, so it fails the range test below and
    // prints as two hex digits, such as \xE9.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

// Leading static calls of the entry method: the initialiser prologue in front of its code.
int PrologueCalls(const std::vector<uint8_t>& b, int start, int end)
{
    int n = 0;
    // A call is three bytes, the opcode and a 16-bit offset, and has to lie wholly before end to
    // count. The first other opcode stops the count.
    for (int p = start; p + 3 <= end && b[p] == j_invokestatic; p += 3)
        ++n;
    return n;
}

}  // namespace

std::string DumpTOVImage(const CTOVImage& image)
{
    const std::vector<uint8_t>& b = image.Bytes();
    const TOVHeader& h = image.Header();
    std::string out;
    Line(out, "Image: %zu bytes\n", b.size());
    Line(out, "Header:\n");
    Line(out, "  run/debug byte        %d\n", h.runByte);
    Line(out, "  pages                 %d\n", h.pageCount);
    Line(out, "  version               %d\n", h.version);
    Line(out, "  static bytes          %d\n", h.staticBytes);
    Line(out, "  main method           @%d\n", h.mainMethod);
    Line(out, "  java.lang.Object      @%d\n", h.objectClass);
    Line(out, "  java.lang.String      @%d\n", h.stringClass);
    Line(out, "  throwVMException      @%d\n", h.throwVMException);
    Line(out, "  string table          @%d\n", h.stringTable);
    Line(out, "  callback method       @%d\n", h.callbackMethod);
    Line(out, "  OutOfMemoryError      @%d\n", h.outOfMemoryClass);
    Line(out, "  stack base            %d\n", h.stackBase);

    Line(out, "\nClasses:\n");
    std::set<int> codeStarts;
    std::map<int, const TOVMethodRecord*> ownerOfCode;  // the first record naming each code offset
    for (const TOVClassRecord& c : image.Classes()) {
        if (c.superClass == tov::kNoSuperClass)
            Line(out, "  class @%d  (no superclass)  fields %d bytes\n", c.offset, c.instanceFieldBytes);
        else
            Line(out, "  class @%d  super @%d  fields %d bytes\n", c.offset, c.superClass, c.instanceFieldBytes);
        for (const TOVMethodRecord& m : c.methods) {
            if (m.native)
                Line(out, "    method @%d  position %d  params %d  native %d\n", m.offset, m.position, m.parameterBytes,
                     m.codeOffset);
            else
                Line(out, "    method @%d  position %d  params %d  locals %d  code @%d%s", m.offset, m.position,
                     m.parameterBytes, m.localBytes, m.codeOffset, m.exceptionTable ? "" : "\n");
            // The method's line was left without a newline above when it has an exception table;
            // this finishes it.
            if (!m.native && m.exceptionTable)
                Line(out, "  exceptions @%d\n", m.exceptionTable);
            // For a native method codeOffset is printed as the native's number, not as a place in
            // the image, so it must stay out of the code starts.
            if (!m.native) {
                codeStarts.insert(m.codeOffset);
                ownerOfCode.emplace(m.codeOffset, &m);
            }
        }
    }

    Line(out, "\nCode:\n");
    // No later code start bounds the last method, so the string table's offset serves as its end.
    const int codeEnd = h.stringTable;
    for (auto it = codeStarts.begin(); it != codeStarts.end(); ++it) {
        const int start = *it;
        auto next = std::next(it);
        int end = next == codeStarts.end() ? codeEnd : *next;
        // Records sharing a code offset are disassembled once, with the exception table of the
        // first of them.
        const TOVMethodRecord* m = ownerOfCode[start];
        int exceptions = m->exceptionTable;
        // A table between this code and the next start ends the code early, so its bytes are not
        // decoded as instructions: code @100, next @160 and a table @150 give the range 100 to
        // 149.
        if (exceptions > start && exceptions < end)
            end = exceptions;
        // Skips a range that is empty or runs past the image, since the disassembler is handed raw
        // pointers into b.
        if (start >= end || end > static_cast<int>(b.size()))
            continue;
        Line(out, "  @%d:\n", start);
        // Switch operands are laid out relative to the Java code, which starts after the prologue.
        const int prologue = (m->offset == h.mainMethod) ? 3 * PrologueCalls(b, start, end) : 0;
        int p = start;
        while (p < end) {
            int length = 0;
            std::string text;
            if (p < start + prologue) {
                text = DisassembleDeviceInstruction(b.data() + p, 3, 0, length);
            } else {
                // Positions count from behind the prologue: with start 101 and two calls, base is
                // 107 and the instruction at 115 is decoded at position 8. Branch targets in the
                // text are therefore relative to base, while the left column shows image offsets.
                const int base = start + prologue;
                text = DisassembleDeviceInstruction(b.data() + base, static_cast<size_t>(end - base),
                                                    static_cast<size_t>(p - base), length);
            }
            Line(out, "    %5d: %s\n", p, text.c_str());
            // An undecodable byte reports -1. Its line is still printed, but the next
            // instruction's start is unknown, and adding the length would move p backwards.
            if (length <= 0)
                break;
            p += length;
        }
        if (m->exceptionTable && m->exceptionTable < static_cast<int>(b.size())) {
            // The table's first byte is its number of entries.
            const int n = b[m->exceptionTable];
            Line(out, "    exception handlers: %d\n", n);
            for (int e = 0; e < n; ++e) {
                const int q = tov::HandlerEntry(m->exceptionTable, e);
                // The count is read from the image and may promise more entries than there are
                // bytes, so each entry must fit whole before its four fields are read.
                if (q + tov::kHandlerEntrySize > static_cast<int>(b.size()))
                    break;
                Line(out, "      start %d  end %d  class @%d  handler %d\n", image.U16(q + tov::kHandlerStartAt),
                     image.U16(q + tov::kHandlerEndAt), image.U16(q + tov::kHandlerCatchClassAt),
                     image.U16(q + tov::kHandlerPcAt));
            }
        }
    }

    Line(out, "\nStrings:\n");
    int number = 0;
    // Printable's temporary lives until the call to Line has finished, which keeps the c_str()
    // pointer valid.
    for (const TOVString& s : image.Strings())
        Line(out, "  %d @%d \"%s\"\n", number++, s.offset, Printable(s.text).c_str());
    return out;
}
