#pragma once
// CObject: the small common base of the program's own non-visual objects (CJavaClass, CTOVLinker).

class CObject {
public:
    CObject() = default;
    virtual ~CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};
