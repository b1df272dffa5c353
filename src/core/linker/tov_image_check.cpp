// CTOVImage: the checks that make bytes a program image before anything reads its records.
#include <cstdarg>
#include <set>
#include <string>

#include "linker/ctov_linker.h"
#include "linker/text_format.h"
#include "linker/ctov_image.h"
#include "linker/tov_image_check.h"
#include "linker/tov_layout.h"

// Returns the error rather than throwing it, so callers write the throw themselves and the
// compiler sees that the path ends there.
EError NotAnImage(const char* reasonFormat, ...)
{
    std::string reason;
    va_list args;
    va_start(args, reasonFormat);
    AppendVFormat(reason, reasonFormat, args);
    va_end(args);
    return EError(ecIDE, 57, reason);
}

// Works on a local copy of the header, since header_ is filled only after these checks pass. Every
// failure raises IDE 57 with its own reason.
void CTOVImage::CheckHeader() const
{
    const int size = static_cast<int>(bytes_.size());
    // Tested before ReadHeader, which would answer a short file with error 48 and no reason.
    if (size < tov::kHeaderSize)
        throw NotAnImage("the file holds %d bytes, less than the %d-byte header", size, tov::kHeaderSize);
    if (bytes_.size() > static_cast<size_t>(CTOVLinker::kMaxImageSize))
        throw NotAnImage("the file holds %zu bytes, more than an image can (%d)", bytes_.size(),
                         CTOVLinker::kMaxImageSize);
    const TOVHeader h = ReadHeader(bytes_);
    if (h.runByte != tov::kRunMark && h.runByte != tov::kDebugMark)
        throw NotAnImage("its first byte is %d, neither the run mark %d nor the debug mark %d", h.runByte, tov::kRunMark,
                         tov::kDebugMark);
    if (h.version != tov::kFormatVersion)
        throw NotAnImage("its format version is %d, not %d", h.version, tov::kFormatVersion);
    // Each static field takes two bytes, so an odd count cannot come from whole fields.
    if (h.staticBytes % 2 != 0)
        throw NotAnImage("its static field bytes (%d) are not whole words", h.staticBytes);
    // The stack base (unless the developer setting made it 0) and the page count both
    // follow from the size the linker wrote: a file cut short or extended shows here.
    const int stackBase = CTOVLinker::StackBaseFor(size, false) & 0xFFFF;
    // A file of 1000 bytes has its stack base at 1008, the next multiple of 16 past its size. If
    // the header says 1008 but the file is longer or shorter than 992 to 1007 bytes, the second
    // message names that range. A value that is no such multiple, or lies within the header, gets
    // the first message, as no size can be worked out from it.
    if (h.stackBase != stackBase && h.stackBase != 0) {
        if (h.stackBase % tov::kStackAlignment != 0 || h.stackBase <= tov::kHeaderSize)
            throw NotAnImage("its stack base %d is not one the linker writes", h.stackBase);
        throw NotAnImage("its header was written for an image of %d to %d bytes but the file holds %d",
                         h.stackBase - tov::kStackAlignment, h.stackBase - 1, size);
    }
    // The header keeps the page count in one byte, hence the mask. For 5200 bytes it is 5200 / 256
    // + 1 = 21.
    const int pages = CTOVLinker::PageCount(size) & 0xFF;
    if (h.pageCount != pages)
        throw NotAnImage("its header gives %d pages but %d bytes make %d", h.pageCount, size, pages);
    // The least value is 23: the 20-byte header and one class head must fit before the strings.
    if (h.stringTable < tov::kHeaderSize + tov::kClassHeadSize || h.stringTable > size)
        throw NotAnImage("its string table offset %d lies outside the file (%d bytes)", h.stringTable, size);
    struct Named {
        const char* what;
        int offset;
        bool optional;
    };
    const Named named[] = {
        {"main method", h.mainMethod, false},
        {"java.lang.Object class", h.objectClass, false},
        {"java.lang.String class", h.stringClass, true},
        {"throwVMException method", h.throwVMException, false},
        {"java.lang.OutOfMemoryError class", h.outOfMemoryClass, true},
    };
    // Only the range is tested here. Whether a record really starts at each offset is known after
    // ReadClasses and is tested in CheckRecords. An optional entry of 0 means the image has no
    // such class.
    for (const Named& n : named) {
        if (n.optional && n.offset == 0)
            continue;
        if (n.offset < tov::kHeaderSize || n.offset >= h.stringTable)
            throw NotAnImage("its %s offset %d lies outside the records (%d to %d)", n.what, n.offset, tov::kHeaderSize,
                             h.stringTable - 1);
    }
    if (h.callbackMethod != 0)
        throw NotAnImage("its callback method offset is %d, not 0", h.callbackMethod);
}

void CTOVImage::CheckRecords() const
{
    // Also keeps the back() call below from running on an empty list.
    if (classes_.empty() || classes_.front().offset != tov::kHeaderSize)
        throw NotAnImage("no class record starts at %d", tov::kHeaderSize);
    // The walk stops at the first code byte; records that stop short of it leave bytes
    // that belong to nothing.
    const TOVClassRecord& last = classes_.back();
    // A last class at 50 with two methods has them at 53 and 60, so its records end at 67, and the
    // code must start exactly there.
    const int recordsEnd = last.methods.empty() ? last.offset + tov::kClassHeadSize
                                                 : last.methods.back().offset + tov::kMethodRecordSize;
    if (recordsEnd != codeStart_)
        throw NotAnImage("the records end at %d but the code starts at %d", recordsEnd, codeStart_);
    const int limit = header_.stringTable;
    for (const TOVClassRecord& c : classes_) {
        // Superclass chains end at a class without superclass, through records only.
        std::set<int> seen;
        // Each class follows its own chain with a fresh set; meeting an offset twice means the
        // chain would never end. The step to the next class is at the end of the body, after the
        // superclass has been found.
        for (const TOVClassRecord* k = &c; k->superClass != tov::kNoSuperClass;) {
            if (!seen.insert(k->offset).second)
                throw NotAnImage("the superclasses of the class at %d form a cycle", c.offset);
            const TOVClassRecord* super = ClassAt(k->superClass);
            if (!super)
                throw NotAnImage("the class at %d names a superclass at %d where no class record starts", k->offset,
                                 k->superClass);
            k = super;
        }
        for (const TOVMethodRecord& m : c.methods) {
            // A native method's code field is a number, so the range tests do not apply to it.
            if (m.native)
                continue;
            // An offset equal to the string table passes here, but not for the main method below.
            if (m.codeOffset < codeStart_ || m.codeOffset > limit)
                throw NotAnImage("the method at %d names code at %d, outside the code (%d to %d)", m.offset,
                                 m.codeOffset, codeStart_, limit - 1);
            // The mark in the parameter byte and the offset field say the same thing twice and
            // must agree.
            if (m.hasExceptionTable != (m.exceptionTable != 0))
                throw NotAnImage("the method at %d has an exception table mark that does not match its offset %d",
                                 m.offset, m.exceptionTable);
            if (m.exceptionTable) {
                const int handlers = U8(m.exceptionTable);
                // The entry after the last one is where the table ends: a table at 300 with 2
                // handlers ends at 300 + 1 + 16 = 317, which may touch the limit but not pass it.
                if (tov::HandlerEntry(m.exceptionTable, handlers) > limit)
                    throw NotAnImage("the exception table of the method at %d runs past the code", m.offset);
                for (int e = 0; e < handlers; ++e) {
                    // Every handler must name a class record; there is no value for catching
                    // everything.
                    const int catchClass = U16(tov::HandlerEntry(m.exceptionTable, e) + tov::kHandlerCatchClassAt);
                    if (!ClassAt(catchClass))
                        throw NotAnImage("the exception table at %d names a class at %d where no class record starts",
                                         m.exceptionTable, catchClass);
                }
            }
        }
    }
    // Object has to be a root, while String and OutOfMemoryError below need only be existing
    // classes.
    const TOVClassRecord* object = ClassAt(header_.objectClass);
    if (!object || object->superClass != tov::kNoSuperClass)
        throw NotAnImage("no class record without superclass starts at the java.lang.Object offset %d",
                         header_.objectClass);
    if (header_.stringClass && !ClassAt(header_.stringClass))
        throw NotAnImage("no class record starts at the java.lang.String offset %d", header_.stringClass);
    if (header_.outOfMemoryClass && !ClassAt(header_.outOfMemoryClass))
        throw NotAnImage("no class record starts at the java.lang.OutOfMemoryError offset %d",
                         header_.outOfMemoryClass);
    // The entry method must have bytecode of its own. For throwVMException any method record will
    // do, native ones included.
    const TOVMethodRecord* main = MethodAt(header_.mainMethod);
    if (!main || main->native || main->codeOffset >= limit)
        throw NotAnImage("no method record with code starts at the main method offset %d", header_.mainMethod);
    if (!MethodAt(header_.throwVMException))
        throw NotAnImage("no method record starts at the throwVMException offset %d", header_.throwVMException);
}
