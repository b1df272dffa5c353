// ReadJavaString: String objects read through the memory cache.
#include "debugger/jvm_string.h"

#include <algorithm>

#include "app/eerror.h"
#include "classfile/cjava_class.h"
#include "debugger/tjvm_heap.h"
#include "linker/tov_layout.h"

// Reads a String object from module memory by looking up its fields by name. InstanceFieldWord
// searches the field table from the end, so the last entry of a name wins, and ReadJavaString
// turns the slots it returns into addresses.
int InstanceFieldWord(const CJavaClass& cls, const std::string& fieldName)
{
    const std::vector<FieldSlot>& fields = cls.FieldTable();
    for (auto f = fields.rbegin(); f != fields.rend(); ++f)
        if (f->fieldName == fieldName)
            return f->wordOffset;
    throw EError(ecJVM, 14, fieldName);
}

std::string ReadJavaString(TJVMHeap& heap, const CJavaClass& stringClass, int reference, int& valueRef)
{
    const int fieldsAt = reference + tov::kObjectHeaderSize;
    // Slots count words, so slot 1 lies two bytes into the fields.
    valueRef = heap.WordAt(fieldsAt + 2 * InstanceFieldWord(stringClass, "value"));
    const int length = heap.WordAt(fieldsAt + 2 * InstanceFieldWord(stringClass, "length"));
    std::string text;
    if (valueRef == 0)
        return text;
    const int count = heap.WordAt(valueRef + tov::kArrayLengthAt);
    // A length of 300 with an array of 280 shows 256 characters; a negative length shows none.
    const int shown = std::min({length, count, kMaxStringChars});
    for (int i = 0; i < shown; ++i) {
        const int c = heap.ByteAt(valueRef + tov::kArrayHeaderSize + i);
        text += c < 0x20 || c >= 0x80 ? '.' : static_cast<char>(c);
    }
    return text;
}
