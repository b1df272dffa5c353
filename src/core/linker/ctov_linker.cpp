// CTOVLinker: set-up, the link operation as a list of passes, and the class list.
#include "linker/ctov_linker.h"

#include <atomic>

#include "app/eerror.h"
#include "app/status.h"
#include "linker/tov_layout.h"

namespace {

// Drives a link from a main class to a finished image, and keeps the class list the passes work
// on. Link loads the main class, runs the linking pass that settles classes, numbers and offsets,
// derives the stack base from the image size, and then runs the output pass. A class's index is
// its place in classes_, and several parallel lists share that index. g_current points to the
// newest linker, for callers that reach it through Current.
std::atomic<CTOVLinker*> g_current{nullptr};

}  // namespace

CTOVLinker::CTOVLinker() : natives_(CNativeTable::Select(false))
{
    classes_.reserve(kMaxClasses);
    strings_.reserve(kStringCapacity);
    g_current.store(this);
}

CTOVLinker::~CTOVLinker()
{
    // Clears the pointer only if it still names this linker, so destroying an older one leaves a
    // newer one current. The local copy is needed because a failed exchange overwrites it.
    CTOVLinker* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

CTOVLinker* CTOVLinker::Current() { return g_current.load(); }

void CTOVLinker::Link(const LinkSettings& settings)
{
    // One linker holds one program; its classes carry this link's numbers and offsets.
    if (!classes_.empty())
        throw EError(ecIDE, 48);
    image_.clear();
    imageSize_ = 0;
    listing_.clear();
    settings_ = settings;
    // Chosen again here because the constructor could only take the default table, before the
    // settings were known.
    natives_ = CNativeTable::Select(settings_.lmNatives);
    mainClass_ = LoadOrFind(settings_.mainClass);
    LinkingPass();
    stackBase_ = StackBaseFor(imageSize_, settings_.zeroStackOffset);
    OutputPass();
}

void CTOVLinker::LinkingPass()
{
    if (settings_.traceLinker)
        DebugPrintf("Linker: linking pass");
    LoadOrFind("java/lang/Throwable");
    // Building the tables loads superclasses that nothing else named; such a
    // class is resolved like the others before the layout sees it.
    size_t before;
    // Repeats until a round adds no class, since each class loaded by the table building may name
    // further ones.
    do {
        before = classes_.size();
        ResolveClosure();
        BuildClassTables();
    } while (classes_.size() != before);
    NumberStatics();
    CountInitialisers();
    // The entry is known before the layout: only its code has the initialiser calls.
    FindEntryMethod();
    Layout();
    RecordInitialisers();
}

CJavaClass* CTOVLinker::LoadOrFind(const std::string& className)
{
    auto it = classIndexByName_.find(className);
    if (it != classIndexByName_.end())
        return classes_[it->second].get();
    auto cls = std::make_unique<CJavaClass>(className, settings_.classPath, ClassLoadSettings{settings_.traceClassLoader});
    if (settings_.traceLinker)
        DebugPrintf("Linker: loading class %s.", className.c_str());
    // Loading comes before the lists are changed, so a load that throws leaves no half-entered
    // class.
    cls->Load();
    if (static_cast<int>(classes_.size()) >= kMaxClasses)
        throw EError(ecLNK, 1);
    // The index is taken before the push, and all the lists grow together so that it fits each of
    // them.
    classIndexByName_[className] = static_cast<int>(classes_.size());
    classes_.push_back(std::move(cls));
    resolved_.push_back(false);
    classOffsets_.push_back(0);
    classSizes_.push_back(0);
    classStringBytes_.push_back(0);
    return classes_.back().get();
}

int CTOVLinker::ClassIndex(const std::string& className)
{
    CJavaClass* cls = LoadOrFind(className);
    int index = IndexOf(cls);
    if (index < 0)
        throw EError(ecLNK, 3, className);
    return index;
}

int CTOVLinker::IndexOf(const CJavaClass* cls) const
{
    if (!cls)
        return -1;
    auto it = classIndexByName_.find(cls->ClassName());
    // The name alone is not enough: the entry must be this very object, otherwise the scan below
    // searches by address.
    if (it != classIndexByName_.end() && classes_[it->second].get() == cls)
        return it->second;
    for (size_t i = 0; i < classes_.size(); ++i)
        if (classes_[i].get() == cls)
            return static_cast<int>(i);
    return -1;
}

bool CTOVLinker::IsLaidOut(const CJavaClass* cls) const
{
    int index = IndexOf(cls);
    // Classes with a record form the front of the list, so comparing with the count is enough.
    return index >= 0 && index < laidOutClasses_;
}

CJavaClass* CTOVLinker::ClassByOffset(int offset) const
{
    for (int i = 0; i < laidOutClasses_; ++i)
        if (classOffsets_[i] == offset)
            return classes_[i].get();
    throw EError(ecIDE, 29);
}

int CTOVLinker::PrologueBytes(const CJavaClass& cls, int methodIndex) const
{
    // Each initialiser call takes 3 bytes, and only the entry method carries them: 4 initialisers
    // put 12 bytes in front of its code.
    return &cls == entryClass_ && methodIndex == entryMethod_ ? 3 * initialiserCount_ : 0;
}

int CTOVLinker::PageCount(int imageSize)
{
    // The division rounds down and one is added, so an image that exactly fills its pages still
    // gets one more.
    int pages = imageSize / tov::kPageSize + 1;
    return pages < tov::kMinPages ? tov::kMinPages : pages;
}

int CTOVLinker::StackBaseFor(int imageSize, bool zeroStackOffset)
{
    // Goes to the next boundary strictly above the image size: with an alignment of 16, both 40
    // and 47 give 48, but 48 gives 64.
    return zeroStackOffset ? 0 : (imageSize / tov::kStackAlignment + 1) * tov::kStackAlignment;
}

std::string CTOVLinker::HexText(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
        out += ' ';
    }
    return out;
}
