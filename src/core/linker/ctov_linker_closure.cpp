// CTOVLinker: the class closure, refused opcodes, the string set, static numbering, tables and the entry method.
#include <string>

#include "app/eerror.h"
#include "app/options.h"
#include "app/status.h"
#include "classfile/java_opcodes.h"
#include "linker/ctov_linker.h"
#include "linker/instruction_walk.h"

namespace {

// Long and double operations the module cannot run; the translation refuses the rest later.
bool IsRefusedOpcode(int op)
{
    switch (op) {
    case op_lconst_0: case op_lconst_1: case op_dconst_0: case op_dconst_1:
    case op_ladd: case op_dadd: case op_lsub: case op_dsub: case op_lmul: case op_dmul:
    case op_ldiv: case op_ddiv: case op_lrem: case op_drem: case op_lneg: case op_dneg:
    case op_lshl: case op_lshr: case op_lushr: case op_land: case op_lor: case op_lxor:
    case op_i2l: case op_i2d: case op_l2d: case op_d2i: case op_d2l:
    case op_lcmp: case op_dcmpl: case op_dcmpg:
        return true;
    default:
        return false;
    }
}

int U16At(const uint8_t* code, int pos) { return (code[pos] << 8) | code[pos + 1]; }

}  // namespace

void CTOVLinker::ResolveClosure()
{
    bool resolvedAny;
    do {
        resolvedAny = false;
        // Classes loaded while resolving are appended and picked up by this loop.
        for (size_t i = 0; i < classes_.size(); ++i) {
            if (resolved_[i])
                continue;
            ResolveClass(*classes_[i]);
            resolved_[i] = true;
            resolvedAny = true;
        }
    } while (resolvedAny);
}

void CTOVLinker::RequireClass(const std::string& className)
{
    try {
        LoadOrFind(className);
    } catch (const EError& e) {
        e.Report();
        throw EError(ecLNK, 3, className);
    }
}

void CTOVLinker::AddClosureString(const std::string& text)
{
    if (closureStringIndex_.count(text))
        return;
    if (static_cast<int>(closureStrings_.size()) >= kStringCapacity)
        throw EError(ecIDE, 31, kStringCapacity);
    closureStringIndex_[text] = static_cast<int>(closureStrings_.size());
    closureStrings_.push_back(text);
}

void CTOVLinker::ResolveClass(CJavaClass& cls)
{
    if (Options.debugLinker)
        DebugPrintf("Linker: resolving class %s.", cls.ClassName().c_str());
    for (int m = 0; m < cls.MethodCount(); ++m) {
        const uint8_t* code = cls.Code(m);
        ForEachInstruction(cls, m, [&](int at, int op) {
            if (IsRefusedOpcode(op))
                throw EError(ecLNK, 10);
            switch (op) {
            case op_ldc:
            case op_ldc_w:
                AddClosureString(cls.StringAt(LdcStringIndex(cls, m, at)));
                RequireClass("java/lang/String");
                break;
            case op_getstatic:
            case op_getfield:
            // A class written only through putstatic or tested only with instanceof
            // still needs its static numbers and its class record.
            case op_putstatic:
            case op_instanceof:
            case op_invokevirtual:
            case op_invokespecial:
            case op_invokestatic:
            case op_new: {
                const int index = U16At(code, at + 1);
                const std::string& name =
                    (op == op_new || op == op_instanceof) ? cls.ClassNameAt(index) : cls.RefClassName(index);
                // An array on the module carries java/lang/Object's class and no element
                // type, so a test for an array type has nothing to compare with.
                if (op == op_instanceof && !name.empty() && name[0] == '[')
                    throw EError(ecLNK, 11, cls.ClassName(), cls.MethodName(m), name);
                RequireClass(name);
                break;
            }
            case op_invokeinterface:
                throw EError(ecJVM, 32);
            default:
                break;
            }
        });
        if (Options.debugLinker)
            DebugPrintf("Linker: checking exceptions for %s.", cls.ClassName().c_str());
        for (int e = 0; e < cls.ExceptionTableLength(m); ++e) {
            const ExceptionInfo entry = cls.ExceptionEntryAt(m, e);
            if (entry.catchClassName.empty())
                continue;  // finally block
            try {
                ClassIndex(entry.catchClassName);
            } catch (const EError& err) {
                err.Report();
                throw EError(ecLNK, 3, entry.catchClassName);
            }
        }
    }
}

void CTOVLinker::BuildClassTables()
{
    auto loadOrFind = [this](const std::string& name) { return LoadOrFind(name); };
    // Building may append superclasses; the index loop picks them up.
    for (size_t i = 0; i < classes_.size(); ++i)
        classes_[i]->BuildTables(loadOrFind);
}

void CTOVLinker::NumberStatics()
{
    statics_.clear();
    for (auto& cls : classes_) {
        for (int f = 0; f < cls->FieldCount(); ++f) {
            if (!cls->IsFieldStatic(f) || cls->IsConstantField(f))
                continue;
            if (static_cast<int>(statics_.size()) >= kStaticCapacity)
                throw EError(ecLNK, 7);
            cls->Field(f).slot = static_cast<uint16_t>(statics_.size());
            statics_.push_back({f, cls.get()});
        }
    }
    if (static_cast<int>(statics_.size()) == kStaticCapacity)
        throw EError(ecIDE, 41, kStaticCapacity - 1);
}

namespace {

bool HasStaticInitialiser(const CJavaClass& cls)
{
    for (const MethodSlot& s : cls.MethodTable())
        if (s.methodName == "<clinit>" && s.descriptor == "()V")
            return true;
    return false;
}

}  // namespace

void CTOVLinker::CountInitialisers()
{
    initialiserCount_ = 0;
    for (auto& cls : classes_)
        if (HasStaticInitialiser(*cls))
            ++initialiserCount_;
}

void CTOVLinker::RecordInitialisers()
{
    initialiserOffsets_.clear();
    for (auto& cls : classes_)
        if (HasStaticInitialiser(*cls))
            initialiserOffsets_.push_back(cls->MethodRecordOffset("<clinit>", "()V"));
}

void CTOVLinker::FindEntryMethod()
{
    entryClass_ = nullptr;
    entryMethod_ = -1;
    for (auto& cls : classes_) {
        for (int m = 0; m < cls->MethodCount(); ++m) {
            if (cls->MethodName(m) == "main" && cls->MethodDescriptor(m) == "()V") {
                entryClass_ = cls.get();
                entryMethod_ = m;
                break;
            }
        }
        if (entryClass_)
            break;
    }
    if (!entryClass_)
        throw EError(ecLNK, 2);
    // Line starts count the initialiser calls in front of the code, the first line
    // covering them. Every main gets those calls, the entry and any other class's
    // main alike, so the debugger maps each of them the same way.
    for (auto& cls : classes_)
        for (int m = 0; m < cls->MethodCount(); ++m)
            if (cls->MethodName(m) == "main" && cls->Method(m).hasCode && cls->Method(m).hasLineNumbers)
                cls->ShiftLineStarts(m, PrologueBytes(*cls, m));
}
