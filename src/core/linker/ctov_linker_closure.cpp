// CTOVLinker: the class closure, refused opcodes, the string set, static numbering, tables and the entry method.
#include <set>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "app/status.h"
#include "classfile/java_opcodes.h"
#include "linker/ctov_linker.h"
#include "linker/device_isa.h"
#include "linker/initialiser_order.h"
#include "linker/instruction_walk.h"

namespace {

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
    if (settings_.traceLinker)
        DebugPrintf("Linker: resolving class %s.", cls.ClassName().c_str());
    for (int m = 0; m < cls.MethodCount(); ++m) {
        const uint8_t* code = cls.Code(m);
        ForEachInstruction(cls, m, [&](int at, int op) {
            if (IsRefusedJavaOpcode(op))  // long and double operations: LNK 10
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
        if (settings_.traceLinker)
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

namespace {

// Classes of the module's class library; their initialisers run before the program's.
bool IsLibraryClass(const std::string& name)
{
    return name.rfind("java/", 0) == 0 || name.rfind("vorla/", 0) == 0;
}

}  // namespace

std::vector<CTOVLinker::MethodRef> CTOVLinker::Implementations(const std::string& className, const std::string& name,
                                                             const std::string& descriptor, bool overrides) const
{
    std::vector<MethodRef> found;
    auto implementationIn = [&](const CJavaClass& cls) {
        const std::vector<MethodSlot>& table = cls.MethodTable();
        for (auto slot = table.rbegin(); slot != table.rend(); ++slot)
            if (slot->methodName == name && slot->descriptor == descriptor) {
                if (slot->implementingClass)
                    found.push_back({slot->implementingClass, slot->methodIndex});
                return;
            }
    };
    auto loaded = classIndexByName_.find(className);
    if (loaded == classIndexByName_.end())
        return found;
    implementationIn(*classes_[loaded->second]);
    if (!overrides)
        return found;
    // A virtual call may reach the method of any loaded subclass.
    for (const auto& cls : classes_) {
        for (const CJavaClass* c = cls.get(); c && c->HasSuperClass();) {
            auto super = classIndexByName_.find(c->SuperClassName());
            c = super == classIndexByName_.end() ? nullptr : classes_[super->second].get();
            if (c && c->ClassName() == className) {
                implementationIn(*cls);
                break;
            }
        }
    }
    return found;
}

void CTOVLinker::RecordInitialisers()
{
    // The classes with an initialiser, in load order, and their node numbers.
    std::vector<CJavaClass*> owners;
    std::unordered_map<std::string, int> nodeOf;
    for (auto& cls : classes_)
        if (HasStaticInitialiser(*cls)) {
            nodeOf[cls->ClassName()] = static_cast<int>(owners.size());
            owners.push_back(cls.get());
        }

    std::vector<InitialiserNode> nodes(owners.size());
    for (size_t n = 0; n < owners.size(); ++n) {
        CJavaClass& cls = *owners[n];
        InitialiserNode& node = nodes[n];
        node.library = IsLibraryClass(cls.ClassName());
        // A class and its superclasses: a static reached through a subclass is declared
        // in one of them, so all of them count.
        auto dependOnClassAndSupers = [&](const std::string& name) {
            std::string current = name;
            for (size_t depth = 0; !current.empty() && depth < classes_.size(); ++depth) {
                auto owner = nodeOf.find(current);
                if (owner != nodeOf.end() && owner->second != static_cast<int>(n))
                    node.dependsOn.push_back(owner->second);
                auto loaded = classIndexByName_.find(current);
                if (loaded == classIndexByName_.end() || !classes_[loaded->second]->HasSuperClass())
                    break;
                current = classes_[loaded->second]->SuperClassName();
            }
        };
        if (cls.HasSuperClass())
            dependOnClassAndSupers(cls.SuperClassName());
        // What the initialiser uses, and what the methods it calls use in turn: a helper
        // method that reads another class's statics needs that class ready as much as the
        // initialiser's own code does.
        std::vector<MethodRef> pending{{&cls, cls.MethodIndex("<clinit>", "()V")}};
        std::set<MethodRef> seen(pending.begin(), pending.end());
        auto call = [&](const MethodRef& target) {
            if (target.cls && target.cls->Method(target.index).hasCode && seen.insert(target).second)
                pending.push_back(target);
        };
        while (!pending.empty()) {
            const MethodRef at = pending.back();
            pending.pop_back();
            const CJavaClass& owner = *at.cls;
            const uint8_t* code = owner.Code(at.index);
            ForEachInstruction(owner, at.index, [&](int pos, int op) {
                switch (op) {
                case op_getstatic:
                case op_putstatic:
                case op_getfield:
                case op_putfield:
                    dependOnClassAndSupers(owner.RefClassName(U16At(code, pos + 1)));
                    break;
                case op_invokevirtual:
                case op_invokespecial:
                case op_invokestatic: {
                    const int ref = U16At(code, pos + 1);
                    const std::string& target = owner.RefClassName(ref);
                    dependOnClassAndSupers(target);
                    for (const MethodRef& m : Implementations(target, owner.RefName(ref), owner.RefDescriptor(ref),
                                                              op == op_invokevirtual))
                        call(m);
                    break;
                }
                case op_new:
                    dependOnClassAndSupers(owner.ClassNameAt(U16At(code, pos + 1)));
                    break;
                default:
                    break;
                }
            });
        }
    }

    initialiserOffsets_.clear();
    for (int n : OrderInitialisers(nodes))
        initialiserOffsets_.push_back(owners[n]->MethodRecordOffset("<clinit>", "()V"));
}

void CTOVLinker::FindEntryMethod()
{
    entryClass_ = nullptr;
    entryMethod_ = -1;
    // The image starts the main class's main as its method table names it (which may be
    // inherited); without one, the first class that declares a main is the program class.
    for (const MethodSlot& slot : mainClass_->MethodTable())
        if (slot.methodName == "main" && slot.descriptor == "()V" && slot.implementingClass) {
            entryClass_ = slot.implementingClass;
            entryMethod_ = slot.methodIndex;
        }
    for (auto& cls : classes_) {
        if (entryClass_)
            break;
        for (int m = 0; m < cls->MethodCount(); ++m) {
            if (cls->MethodName(m) == "main" && cls->MethodDescriptor(m) == "()V") {
                entryClass_ = cls.get();
                entryMethod_ = m;
                break;
            }
        }
    }
    if (!entryClass_)
        throw EError(ecLNK, 2);
    // Only the entry runs the initialisers: a main of another class is an ordinary method,
    // and calling it must not run them again. The entry's line starts count the calls in
    // front of its code, its first line covering them.
    const MethodInfo& entry = entryClass_->Method(entryMethod_);
    if (entry.hasCode && entry.hasLineNumbers)
        entryClass_->ShiftLineStarts(entryMethod_, PrologueBytes(*entryClass_, entryMethod_));
}
