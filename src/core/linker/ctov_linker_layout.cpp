// CTOVLinker: the layout of the image, computed before any byte is emitted.
#include <cstdint>

#include "app/eerror.h"
#include "app/status.h"
#include "app/utf_text.h"
#include "classfile/java_opcodes.h"
#include "linker/ctov_linker.h"
#include "linker/instruction_walk.h"
#include "linker/tov_layout.h"

void CTOVLinker::Layout()
{
    if (settings_.traceLinker)
        DebugPrintf("Linker: Computing offsets.");
    // 64 bits: the sums of hostile inputs reach the size check at the end without wrapping;
    // offsets stored on the way are cut to 16 bits but never used when the check fails.
    int64_t running = tov::kHeaderSize;
    const int count = static_cast<int>(classes_.size());

    // Class records with one method record per method-table entry.
    for (int i = 0; i < count; ++i) {
        CJavaClass& cls = *classes_[i];
        classOffsets_[i] = static_cast<int>(running);
        classSizes_[i] = tov::kClassHeadSize;
        classStringBytes_[i] = 0;
        running += tov::kClassHeadSize;
        int64_t position = tov::kClassHeadSize;
        for (MethodSlot& slot : cls.MethodTable()) {
            slot.recordOffset = static_cast<uint16_t>(running);
            slot.recordPosition = static_cast<uint16_t>(position > 0xFFFF ? 0xFFFF : position);
            running += tov::kMethodRecordSize;
            position += tov::kMethodRecordSize;
            classSizes_[i] += tov::kMethodRecordSize;
        }
    }

    // Code with the initialiser prologue of every main and the exception tables.
    for (int i = 0; i < count; ++i) {
        CJavaClass& cls = *classes_[i];
        for (int m = 0; m < cls.MethodCount(); ++m) {
            MethodInfo& method = cls.Method(m);
            if (settings_.traceLinker)
                DebugPrintf("Offset of %s is %d", cls.MethodName(m).c_str(), static_cast<int>(running));
            method.imageOffset = static_cast<int>(running);
            int64_t bytes = 0;
            // Native and abstract methods have no code; nothing of theirs is emitted.
            if (method.hasCode) {
                bytes = static_cast<int64_t>(method.code.size()) + PrologueBytes(cls, m);
                if (!method.exceptionTable.empty())
                    bytes += tov::kHandlerCountSize +
                             tov::kHandlerEntrySize * static_cast<int64_t>(method.exceptionTable.size());
            }
            running += bytes;
            classSizes_[i] += static_cast<int>(bytes);
        }
    }

    // String index table: one word per string the closure found.
    stringTableOffset_ = static_cast<int>(running);
    stringAreaStart_ = stringTableOffset_;
    running += tov::kStringIndexEntrySize * static_cast<int64_t>(closureStrings_.size());

    // String data in first-use order over the code of every class.
    strings_.clear();
    stringNumbers_.clear();
    for (int i = 0; i < count; ++i) {
        CJavaClass& cls = *classes_[i];
        for (int m = 0; m < cls.MethodCount(); ++m) {
            ForEachInstruction(cls, m, [&](int at, int op) {
                if (op != op_ldc && op != op_ldc_w)
                    return;
                const int index = LdcStringIndex(cls, m, at);
                const std::string& text = cls.StringAt(index);
                if (stringNumbers_.count(text))
                    return;
                if (static_cast<int>(strings_.size()) >= kStringCapacity - 1)
                    throw EError(ecIDE, 31, kStringCapacity);
                StringEntry entry;
                entry.dataOffset = static_cast<int>(running);
                // The module's strings are bytes sent as they are: the class file's
                // modified UTF-8 becomes standard UTF-8, so a UTF-8 source's text
                // reaches the terminal byte for byte.
                entry.text = ModifiedUtf8ToUtf8(text);
                entry.firstUser = &cls;
                entry.poolIndex = index;
                entry.number = static_cast<int>(strings_.size());
                stringNumbers_[text] = entry.number;
                const int64_t bytes = tov::kStringCharsAt + static_cast<int64_t>(entry.text.size());
                strings_.push_back(std::move(entry));
                running += bytes;
                classStringBytes_[i] += static_cast<int>(bytes);
            });
        }
    }
    if (strings_.size() != closureStrings_.size())
        throw EError(ecIDE, 48);  // the closure and the layout saw different code

    stringAreaSize_ = static_cast<int>(running) - stringAreaStart_;
    if (running > kMaxImageSize)
        throw EError(ecLNK, 8);
    imageSize_ = static_cast<int>(running);
    laidOutClasses_ = count;
}
