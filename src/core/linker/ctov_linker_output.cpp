// CTOVLinker: the output pass: header, class and method records, code and strings.
#include <cstdio>

#include "app/eerror.h"
#include "app/status.h"
#include "linker/cimage_emitter.h"
#include "linker/ctov_linker.h"
#include "linker/device_isa.h"
#include "linker/tov_layout.h"

// Writes the linked program image from the finished layout: header, class and method records,
// method code with its exception tables, then strings. OutputPass drives the emit methods in that
// order through one CImageEmitter, which counts the bytes written. Offsets such as classOffsets_,
// imageOffset and dataOffset are already fixed when the pass starts, so records can point forward
// to bytes not yet written. The emitted order and sizes must therefore match the layout, and
// checks of Emitted() stop the link when they drift apart. Class references in the records go
// through LaidOutClassOffset, which loads or finds a class and throws for one without a record.
int CTOVLinker::LaidOutClassOffset(const std::string& className)
{
    const CJavaClass* cls = LoadOrFind(className);
    int index = IndexOf(cls);
    // A class first loaded after the layout has no record to point at.
    if (index < 0 || index >= laidOutClasses_)
        throw EError(ecLNK, 3, className);
    return classOffsets_[index];
}

// The emit order is the order of the regions in the image, because the emitter appends and the
// stored offsets were computed for this sequence. A new region or a changed record size has to be
// reflected in the layout too, or the size check below throws. The two listings at the end add
// text to listing_ and no bytes to the image.
void CTOVLinker::OutputPass()
{
    if (settings_.traceLinker)
        DebugPrintf("Linker: output pass.");
    const bool listing = settings_.listing;
    // The listing pointer is null when no listing is wanted; TranslateMethod tests out.Listing()
    // to skip building instruction text.
    CImageEmitter out(image_, static_cast<size_t>(imageSize_), listing ? &listing_ : nullptr);
    try {
        EmitHeader(out);
        EmitClassRecords(out);
        EmitCode(out);
        EmitStrings(out);
        if (out.Emitted() != static_cast<size_t>(imageSize_))
            throw EError(ecIDE, 48);  // the layout and the emitted bytes disagree
        // One byte: the 256 pages of an image of 65280 bytes or more read as 0, as the
        // stack base of 65536 (an image of 65520 or more) reads as 0 in its word.
        out.Patch(tov::kPageCountAt, static_cast<uint8_t>(PageCount(imageSize_)));
        if (listing) {
            listing_ += natives_.DispatchListing();
            listing_ += OpcodeListing(settings_.jvm2Listing);
        }
    } catch (...) {
        // The partial listing stays for the developer who reads it.
        image_.clear();
        throw;
    }
}

// Writes the fixed fields at the start of the image. Their order and widths are the format:
// one-byte fields first, then 16-bit offsets, high byte first. A field with nothing to point at is
// still written as 0 so that the ones after it keep their places.
void CTOVLinker::EmitHeader(CImageEmitter& out)
{
    out.Emit(tov::kRunMark, "\tdw\t%d\t; Placeholder for run/debug.\n", tov::kRunMark);
    // Stays 0 until OutputPass patches in the page count, once the emitted size has been checked.
    out.Emit(0, "\tdw\t$0\t; Placeholder for the length.\n");
    // The listing splits the version byte into decimal digits: a byte of 23 would print as 2.3.
    out.Emit(tov::kFormatVersion, "\tdw\t$%X\t; Version: %d.%d\n", tov::kFormatVersion, tov::kFormatVersion / 10,
             tov::kFormatVersion % 10);
    const int staticBytes = StaticBytes();
    out.Emit(static_cast<uint8_t>(staticBytes), "\tdw\t%d\t; Number of static fields = %d\n", staticBytes, staticBytes);

    // The entry of the image is the main class's own static main.
    const int mainPosition = mainClass_->MethodTablePosition("main", "()V");
    const MethodSlot& mainSlot = mainClass_->MethodTable()[mainPosition];
    // A slot without an implementing class, or a main that is an instance method, stops the link
    // here. The header then stores the offset of the method's record, not of its code.
    if (!mainSlot.implementingClass ||
        !(mainSlot.implementingClass->Method(mainSlot.methodIndex).accessFlags & ACC_STATIC))
        throw EError(ecLNK, 2);
    out.Emit16(mainSlot.recordOffset, "\tdw\t%d\t; `main' method: Offset hi = %d\n",
               "\tdw\t%d\t;                       lo = %d\n");
    out.Emit16(LaidOutClassOffset("java/lang/Object"), "\tdw\t%d\t; java.lang.Object class: Offset hi = %d\n",
               "\tdw\t%d\t;                                lo = %d\n");
    // Asking for String's offset throws when String has no record, so a program without string
    // constants must not ask; EmitStrings skips the lookup in the same case.
    const int stringClass = strings_.empty() ? 0 : LaidOutClassOffset("java/lang/String");
    out.Emit16(stringClass, "\tdw\t%d\t; java.lang.String class: Offset hi = %d\n",
               "\tdw\t%d\t;                                lo = %d\n");
    CJavaClass* throwable = LoadOrFind("java/lang/Throwable");
    out.Emit16(throwable->MethodRecordOffset("throwVMException", "(I)V"),
               "\tdw\t%d\t; Throwable.throwVMException method: Offset hi = %d\n",
               "\tdw\t%d\t;                                           lo = %d\n");
    out.Emit16(stringTableOffset_, "\tdw\t%d\t; String table offset hi = %d\n",
               "\tdw\t%d\t;                     lo = %d\n");
    out.Emit16(0, "\tdw\t%d\t; Callback method offset hi = %d\n", "\tdw\t%d\t;                        lo = %d\n");
    // A program whose closure lacks OutOfMemoryError has no record for it: 0.
    int oomClass = 0;
    // Looked up in the map instead of through LaidOutClassOffset, since a missing class is allowed
    // here and must neither be loaded nor end the link.
    auto it = classIndexByName_.find("java/lang/OutOfMemoryError");
    if (it != classIndexByName_.end() && it->second < laidOutClasses_)
        oomClass = classOffsets_[it->second];
    out.Emit16(oomClass, "\tdw\t%d\t; java.lang.OutOfMemoryError class: Offset hi = %d\n",
               "\tdw\t%d\t;                                          lo = %d\n");
    out.Emit16(stackBase_, "\tdw\t%d\t; Stack base hi = %d\n", "\tdw\t%d\t;            lo = %d\n");
}

// Writes one record per laid-out class: two bytes of superclass offset, one byte of field size,
// then seven bytes for each entry of the method table. The table also holds inherited entries, so
// a slot's code, flags and argument count are read from its implementing class and not from the
// class whose record is being written.
void CTOVLinker::EmitClassRecords(CImageEmitter& out)
{
    for (int i = 0; i < laidOutClasses_; ++i) {
        CJavaClass& cls = *classes_[i];
        out.Text("\n; (%d) Class = `%s'\n", classOffsets_[i], cls.ClassName().c_str());
        const int super = cls.HasSuperClass() ? LaidOutClassOffset(cls.SuperClassName()) : tov::kNoSuperClass;
        out.Emit16(super, "\tdw\t%d\t; Superclass offset hi = %d\n", "\tdw\t%d\t; Superclass offset lo = %d\n");
        // Fields take two bytes each, so 127 fields give 254 and still fit, while 128 give 256 and
        // are refused.
        const int fieldBytes = cls.FieldTableSize() * 2;
        if (fieldBytes > 0xFF)
            throw EError(ecLNK, 5);  // an object of the class would not fit its one-byte size
        out.Emit(static_cast<uint8_t>(fieldBytes), "\tdw\t%d\t; Number of (non-final, non-static) fields = %d\n",
                 fieldBytes, fieldBytes);

        for (const MethodSlot& slot : cls.MethodTable()) {
            out.Text("; Method = `%s'\n", slot.methodName.c_str());
            CJavaClass* impl = slot.implementingClass;
            // The slot needs an implementing class whose code was placed in the image; otherwise
            // the offset written below would point at nothing.
            if (!impl || !IsLaidOut(impl))
                throw EError(ecIDE, 48);
            const MethodInfo& method = impl->Method(slot.methodIndex);
            const bool native = (method.accessFlags & ACC_NATIVE) != 0;
            const bool hasExceptions = method.hasCode && !method.exceptionTable.empty();
            const int paramBytes = impl->ArgumentWords(slot.methodIndex) * 2;
            if (paramBytes > tov::kMethodParamBytesMask)
                throw EError(ecLNK, 5);  // would run into the exception-table bit
            // One byte carries two facts: the argument bytes in the low part and a flag for
            // handlers. The check above keeps the count inside its mask.
            const uint8_t paramByte =
                static_cast<uint8_t>(paramBytes | (hasExceptions ? tov::kMethodHasHandlersBit : 0));
            if (hasExceptions)
                out.Emit(paramByte, "\tdw\t%d\t; Number of parameters = %d (exception table present)\n", paramByte,
                         paramBytes);
            else
                out.Emit(paramByte, "\tdw\t%d\t; Number of parameters = %d\n", paramByte, paramBytes);
            // One byte. A method that runs must get its whole frame: cut, it would run in
            // too small a one, so 128 or more locals beyond the arguments cannot be linked.
            // An abstract method never runs; its value is cut as it is.
            int localBytes = native ? 0 : (method.maxLocals - paramBytes / 2) * 2;
            if (method.hasCode && !native && (localBytes < 0 || localBytes > 0xFF))
                throw EError(ecLNK, 5);
            localBytes &= 0xFF;
            out.Emit(static_cast<uint8_t>(localBytes), "\tdw\t%d\t; Number of locals = %d\n", localBytes, localBytes);
            const int flags = native ? tov::kMethodNativeFlag : 0;
            out.Emit(static_cast<uint8_t>(flags), "\tdw\t%d\t; Flags hi = %d\n", flags, flags);
            // The same field has two meanings, told apart by the flags byte before it: a native
            // method's number, or the image offset where a Java method starts.
            const int offset =
                native ? natives_.NativeNumber(impl->ClassName(), impl->MethodName(slot.methodIndex)) : method.imageOffset;
            out.Emit16(offset, "\tdw\t%d\t; Offset hi = %d\n", "\tdw\t%d\t; Offset lo = %d\n");
            if (hasExceptions) {
                // The exception table directly follows the method's code, and the code includes
                // the initialiser calls put in front of the entry method. With imageOffset 500, 40
                // bytes of code and no prologue the table is at 540, which is where
                // EmitExceptionTable writes it.
                const int table = method.imageOffset + static_cast<int>(method.code.size()) +
                                  PrologueBytes(*impl, slot.methodIndex);
                out.Emit16(table, "\tdw\t%d\t; Exception table offset hi = %d\n",
                           "\tdw\t%d\t; Exception table offset lo = %d\n");
            } else {
                // Written even without handlers, so that a method record has the same length in
                // both cases.
                out.Emit16(0, "\tdw\t%d\t; Empty exception table hi = %d\n", "\tdw\t%d\t; Empty exception table lo = %d\n");
            }
        }
    }
}

// Walks classes and their own methods in index order; inherited methods are emitted with the class
// that declares them. Native and abstract methods add listing text but no bytes.
void CTOVLinker::EmitCode(CImageEmitter& out)
{
    for (int i = 0; i < laidOutClasses_; ++i) {
        CJavaClass& cls = *classes_[i];
        out.Text("\n; Class = `%s'\n", cls.ClassName().c_str());
        for (int m = 0; m < cls.MethodCount(); ++m) {
            const MethodInfo& method = cls.Method(m);
            out.Text("; (%d) Method %s /* %s */\n", method.imageOffset, cls.MethodName(m).c_str(),
                     cls.MethodDescriptor(m).c_str());
            if (method.accessFlags & ACC_NATIVE) {
                out.Text(";      Native\n");
                continue;
            }
            if (!method.hasCode)
                continue;  // abstract
            // Compares the running byte count with the planned start of the method. A wrong size
            // in the previous method's code or exception table shows up here, before more bytes
            // are written at shifted addresses.
            if (out.Emitted() != static_cast<size_t>(method.imageOffset))
                throw EError(ecIDE, 48);
            TranslateMethod(out, cls, m);
            EmitExceptionTable(out, cls, m);
        }
    }
}

// Writes a count byte followed by eight bytes per handler, in the class file's order, or nothing
// at all for a method without handlers. It must run straight after TranslateMethod, because the
// method record already holds this address.
void CTOVLinker::EmitExceptionTable(CImageEmitter& out, CJavaClass& cls, int methodIndex)
{
    const int n = cls.ExceptionTableLength(methodIndex);
    if (n == 0)
        return;
    if (n > 0xFF)
        throw EError(ecLNK, 5);  // the handler count is one byte
    out.Emit(static_cast<uint8_t>(n), "\tdw\t%d\t; Number of exception handlers = %d\n", n & 0xFF, n);
    const int base = cls.Method(methodIndex).imageOffset + PrologueBytes(cls, methodIndex);
    const int throwable = LaidOutClassOffset("java/lang/Throwable");
    for (int e = 0; e < n; ++e) {
        const ExceptionInfo entry = cls.ExceptionEntryAt(methodIndex, e);
        // Java's pcs are relative to the method, so base turns them into image addresses. The
        // range bounds are stored one higher than that, the handler address is not: with base 500,
        // start 4, end 10 and handler 13 the entry holds 505, 511 and 513.
        out.Emit16(base + entry.startPc + 1, "\tdw\t%d\t; start_pc hi = %d\n", "\tdw\t%d\t; start_pc lo = %d\n");
        out.Emit16(base + entry.endPc + 1, "\tdw\t%d\t; end_pc hi = %d\n", "\tdw\t%d\t; end_pc lo = %d\n");
        // An empty class name is a handler that catches everything, which is expressed as catching
        // Throwable.
        const int catchClass = entry.catchClassName.empty() ? throwable : LaidOutClassOffset(entry.catchClassName);
        out.Emit16(catchClass, "\tdw\t%d\t; catchType offset hi = %d\n", "\tdw\t%d\t; catchType offset lo = %d\n");
        out.Emit16(base + entry.handlerPc, "\tdw\t%d\t; handler_pc hi = %d\n", "\tdw\t%d\t; handler_pc lo = %d\n");
    }
}

// Writes a table of 16-bit offsets and then the string records in the same order. Each record is a
// String object followed at once by its character array, and both parts carry the length.
void CTOVLinker::EmitStrings(CImageEmitter& out)
{
    out.Text("\n; String index table.\n");
    for (const StringEntry& s : strings_)
        out.Emit16(s.dataOffset, "\tdw\t%d\t; String offset hi = %d\n", "\tdw\t%d\t;               lo = %d\n");
    out.Text("\n; String data table.\n");
    if (strings_.empty())
        return;
    const int stringClass = LaidOutClassOffset("java/lang/String");
    const int objectClass = LaidOutClassOffset("java/lang/Object");
    for (const StringEntry& s : strings_) {
        out.Text("String Data: \"%s\"\n", s.text.c_str());
        const int n = static_cast<int>(s.text.size());
        out.Emit16(stringClass, "\tdw\t%d\t; String class hi = %d\n", "\tdw\t%d\t;              lo = %d\n");
        out.Emit16(n, "\tdw\t%d\t; String length hi = %d\n", "\tdw\t%d\t;               lo = %d\n");
        // The pointer names the character array that follows it.
        const int pointer = static_cast<int>(out.Emitted()) + 2;
        // The pointer field itself takes two bytes, hence the + 2: in a record starting at 1000
        // the class is at 1000, the length at 1002 and the pointer at 1004, so it holds 1006,
        // where the array's class offset begins.
        out.Emit16(pointer, "\tdw\t%d\t; Pointer hi = %d\n", "\tdw\t%d\t;         lo = %d\n");
        out.Emit16(objectClass, "\tdw\t%d\t; Object class hi = %d\n", "\tdw\t%d\t;              lo = %d\n");
        out.Emit16(n, "\tdw\t%d\t; String length hi = %d\n", "\tdw\t%d\t;               lo = %d\n");
        for (char c : s.text)
            out.Emit(static_cast<uint8_t>(c), "%c", c);
        out.Text("\n");
    }
    out.Text("\n\n");
}

// Builds assembler text from the device table: the opcode equates and then the jump table. Under
// jvm2Layout an opcode equals its row number and each entry is a page and jmp pair; otherwise the
// table's own opcodes are used.
std::string CTOVLinker::OpcodeListing(bool jvm2Layout)
{
    std::string out = "; Tov opcodes.\n";
    char line[160];
    for (int row = 0; row < kDeviceOpCount; ++row) {
        const DeviceOpInfo& op = *DeviceOpAtRow(row);
        std::snprintf(line, sizeof line, "\tj_%s\t=\t%d\n", op.bareName, jvm2Layout ? row : op.opcode);
        out += line;
    }
    out += "; Tov dispatch table.\n";
    for (int row = 0; row < kDeviceOpCount; ++row) {
        const DeviceOpInfo& op = *DeviceOpAtRow(row);
        if (jvm2Layout) {
            std::snprintf(line, sizeof line, "\tpage\tl_j_%s\n\tjmp\tl_j_%s\t; $%2.2X\n", op.bareName, op.bareName, row);
        } else {
            // The nop goes in once, between the plain jumps and the entries written with the @
            // prefix.
            if (row == kDeviceFirstLongJumpRow)
                out += "\tnop\n";
            std::snprintf(line, sizeof line,
                          row < kDeviceFirstLongJumpRow ? "\tjmp\tl_j_%s\t; $%2.2X\n" : "\tjmp\t@_l_j_%s\t; $%2.2X\n",
                          op.bareName, op.opcode);
        }
        out += line;
    }
    return out;
}
