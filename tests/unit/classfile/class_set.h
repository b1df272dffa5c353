#pragma once
// ClassSet: loads classes along a class path on demand, standing in for the linker's load-or-find.

#include <map>
#include <memory>
#include <string>

#include "app/class_path.h"
#include "classfile/cjava_class.h"

class ClassSet {
public:
    explicit ClassSet(const std::string& classPath) : classPath_(SplitClassPath(classPath)) {}

    CJavaClass& Get(const std::string& name)
    {
        auto it = classes_.find(name);
        if (it != classes_.end())
            return *it->second;
        auto c = std::make_unique<CJavaClass>(name, classPath_);
        c->Load();
        CJavaClass& ref = *c;
        classes_[name] = std::move(c);
        return ref;
    }
    // Loads the class and builds its tables (and those of its superclasses).
    CJavaClass& Built(const std::string& name)
    {
        CJavaClass& c = Get(name);
        c.BuildTables(loadOrFind);
        return c;
    }

    CJavaClass::LoadOrFindFn loadOrFind = [this](const std::string& name) { return &Get(name); };

private:
    std::vector<std::string> classPath_;
    std::map<std::string, std::unique_ptr<CJavaClass>> classes_;
};
