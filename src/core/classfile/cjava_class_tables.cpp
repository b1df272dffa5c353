// CJavaClass: the inherited instance-field table and method table.

#include <new>

#include "app/eerror.h"
#include "classfile/cjava_class.h"

namespace {

// Builds two tables per class, one of instance fields and one of methods, each starting from the
// superclass's entries, and answers lookups in them by name and descriptor. BuildTables has the
// superclass build its tables first, so the recursion climbs to a class without a superclass and
// the tables fill from there downwards. The lookups read whatever the tables hold and start no
// build themselves, so BuildTables must have succeeded before they are called.
bool IsInitialiser(const std::string& name)
{
    return name == "<clinit>" || name == "<init>";
}

}  // namespace

void CJavaClass::BuildTables(const LoadOrFindFn& loadOrFind)
{
    if (tablesBuilt_)
        return;
    // The flag stays set while the superclass chain is climbed, so a longer loop, such as A
    // extends B extends A, ends here too instead of recursing without end.
    if (!loaded_ || buildingTables_)  // a class that is its own superclass
        throw EError(ecIDE, 48);
    buildingTables_ = true;
    try {
        const CJavaClass* super = nullptr;
        if (HasSuperClass()) {
            CJavaClass* s = loadOrFind ? loadOrFind(SuperClassName()) : nullptr;
            if (!s)
                throw EError(ecIDE, 48);
            s->BuildTables(loadOrFind);
            super = s;
        }

        // Fields: the superclass's entries, then this class's instance fields.
        std::vector<FieldSlot> fieldTable;
        size_t ownInstanceFields = 0;
        for (int i = 0; i < FieldCount(); ++i)
            if (!IsFieldStatic(i) && !IsConstantField(i))
                ++ownInstanceFields;
        const size_t fieldCapacity = ownInstanceFields + (super ? super->fieldTable_.size() : 0);
        fieldTable.reserve(fieldCapacity);
        if (super)
            fieldTable = super->fieldTable_;
        // Own fields start at the first word behind the last inherited entry: one at word 3 with
        // size 2 gives 5.
        unsigned offset = fieldTable.empty() ? 0 : fieldTable.back().wordOffset + fieldTable.back().size;
        for (int i = 0; i < FieldCount(); ++i) {
            if (IsFieldStatic(i) || IsConstantField(i))
                continue;
            if (fieldTable.size() >= fieldCapacity)
                throw EError(ecIDE, 48);
            FieldSlot s;
            s.className = className_;
            s.fieldName = FieldName(i);
            s.descriptor = FieldDescriptor(i);
            s.slot = fields_[i].slot;
            s.wordOffset = static_cast<uint16_t>(offset);
            s.size = (s.descriptor == "J" || s.descriptor == "D") ? 2 : 1;
            offset += s.size;
            fieldTable.push_back(std::move(s));
        }

        // Methods: the superclass's valid entries without its initialisers; an own
        // method of the same name and descriptor takes over the inherited entry
        // (keeping its position); new ones are appended, own initialisers last.
        const size_t methodCapacity = methods_.size() + (super ? super->methodTable_.size() : 0);
        std::vector<MethodSlot> methodTable;
        methodTable.reserve(methodCapacity);
        if (super)
            for (const MethodSlot& s : super->methodTable_)
                if (s.valid && !IsInitialiser(s.methodName))
                    methodTable.push_back(s);
        auto append = [&](int i) {
            if (methodTable.size() >= methodCapacity)
                throw EError(ecIDE, 48);
            MethodSlot s;
            s.className = className_;
            s.methodName = MethodName(i);
            s.descriptor = MethodDescriptor(i);
            s.valid = true;
            s.implementingClass = this;
            s.methodIndex = static_cast<uint16_t>(i);
            methodTable.push_back(std::move(s));
        };
        for (int i = 0; i < MethodCount(); ++i) {
            const std::string& name = MethodName(i);
            if (IsInitialiser(name))
                continue;
            const std::string& descriptor = MethodDescriptor(i);
            // Points into methodTable, which is safe to write through because nothing is appended
            // between the search and the update.
            MethodSlot* overridden = nullptr;
            for (MethodSlot& s : methodTable)
                if (s.methodName == name && s.descriptor == descriptor) {
                    overridden = &s;
                    break;
                }
            if (overridden) {
                // Name and descriptor already match, so only the implementation changes. With a
                // and b inherited and b and c declared here, the order stays a, b, c, and b now
                // leads to this class.
                overridden->className = className_;
                overridden->implementingClass = this;
                overridden->methodIndex = static_cast<uint16_t>(i);
            } else {
                append(i);
            }
        }
        // Initialisers go last so that a subclass, which drops them when copying, still finds the
        // other methods at unchanged positions.
        for (int i = 0; i < MethodCount(); ++i)
            if (IsInitialiser(MethodName(i)))
                append(i);

        // The members change only after everything that can throw is done, so a failed build
        // leaves the previous tables in place.
        fieldTable_ = std::move(fieldTable);
        methodTable_ = std::move(methodTable);
    } catch (const std::bad_alloc&) {
        buildingTables_ = false;
        throw EError(ecSYS, 30);
    } catch (...) {
        // Without clearing the flag, a later attempt would be mistaken for a superclass loop.
        buildingTables_ = false;
        throw;
    }
    buildingTables_ = false;
    tablesBuilt_ = true;
}

// Searches from the end, so a field declared in this class is found before an inherited one with
// the same name and descriptor. className takes no part in the match; it only goes into the error.
int CJavaClass::FieldWordOffset(const std::string& className, const std::string& fieldName,
                                const std::string& descriptor) const
{
    for (size_t i = fieldTable_.size(); i-- > 0;)
        if (fieldTable_[i].fieldName == fieldName && fieldTable_[i].descriptor == descriptor)
            return fieldTable_[i].wordOffset;
    throw EError(ecJVM, 28, className, fieldName);
}

int CJavaClass::MethodTablePosition(const std::string& name, const std::string& descriptor) const
{
    for (size_t i = methodTable_.size(); i-- > 0;)
        if (methodTable_[i].methodName == name && methodTable_[i].descriptor == descriptor)
            return static_cast<int>(i);
    throw EError(ecJVM, 31, className_, name);
}

uint16_t CJavaClass::MethodRecordOffset(const std::string& name, const std::string& descriptor) const
{
    // A miss throws inside MethodTablePosition, so the index is always within the table.
    return methodTable_[MethodTablePosition(name, descriptor)].recordOffset;
}

uint16_t CJavaClass::MethodRecordPosition(const std::string& name, const std::string& descriptor) const
{
    return methodTable_[MethodTablePosition(name, descriptor)].recordPosition;
}
