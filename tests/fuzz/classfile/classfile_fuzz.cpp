// Fuzz entry of the class reader: any bytes load or fail with a catalogue error, and
// every query on a class that loaded answers or fails the same way.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/eerror.h"
#include "classfile/cjava_class.h"

namespace {

// Runs one query; a catalogue error is a correct answer to bad input, anything
// else escapes and is reported as a crash.
template <class F>
void Try(F&& f)
{
    try {
        f();
    } catch (const EError&) {
    }
}

void Exercise(CJavaClass& c)
{
    for (int i = 0; i < c.ConstantPoolCount(); ++i)
        Try([&] { (void)c.ConstantText(i, kConstantTextMessageSize); });
    Try([&] { (void)c.SuperClassName(); });
    (void)c.SourceFileName();
    for (int f = 0; f < c.FieldCount(); ++f) {
        Try([&] { (void)CJavaClass::TypeName(c.FieldDescriptor(f)); });
        Try([&] { (void)c.FieldIndex(c.FieldName(f)); });
    }
    for (int m = 0; m < c.MethodCount(); ++m) {
        Try([&] { (void)c.ArgumentWords(m); });
        Try([&] { (void)c.MethodIndex(c.MethodName(m), c.MethodDescriptor(m)); });
        const int length = static_cast<int>(c.CodeLength(m));
        Try([&] {
            for (int pos = 0; pos < length;)
                c.NextInstruction(m, pos);
        });
        for (int pos = 0; pos < length; ++pos)
            Try([&] { (void)c.ListInstruction(m, pos); });
        for (int e = 0; e < c.ExceptionTableLength(m); ++e)
            Try([&] { (void)c.ExceptionEntryAt(m, e); });
        for (const LocalVariableEntry& v : c.Method(m).localVariables) {
            Try([&] { (void)c.LocalVariableDescriptor(m, v.slot, v.startPc + v.length); });
            Try([&] { (void)c.LocalVariableName(m, v.slot); });
        }
        Try([&] { (void)c.IsLocalVariableLive(m, 0, 0); });
        Try([&] { (void)c.LineOfCodePosition(m, length / 2); });
        c.ShiftLineStarts(m, 3);
    }
    // The superclass resolves to the class itself when it names itself (a
    // cycle), else to an empty root class.
    CJavaClass root("java/lang/Object", {});
    static const uint8_t kRoot[] = {0xCA, 0xFE, 0xBA, 0xBE, 0, 3, 0, 45, 0, 3, 1, 0, 16, 'j', 'a', 'v', 'a', '/',
                                    'l', 'a', 'n', 'g', '/', 'O', 'b', 'j', 'e', 'c', 't', 7, 0, 1, 0, 0x21,
                                    0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    root.LoadFromBytes(kRoot, sizeof kRoot);
    Try([&] {
        c.BuildTables([&](const std::string& name) { return name == c.ClassName() ? &c : &root; });
        for (const FieldSlot& f : c.FieldTable())
            (void)c.FieldWordOffset(c.ClassName(), f.fieldName, f.descriptor);
        for (const MethodSlot& s : c.MethodTable())
            (void)c.MethodRecordOffset(s.methodName, s.descriptor);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte turns the loader's trace on or off, so its lines are formatted too.
    const ClassLoadSettings settings{size > 0 && (data[0] & 1)};
    if (size > 0) {
        ++data;
        --size;
    }
    CJavaClass c("T", {}, settings);
    try {
        c.LoadFromBytes(data, size, "/x/T$U.class");
    } catch (const EError&) {
        return 0;
    }
    Exercise(c);
    return 0;
}
