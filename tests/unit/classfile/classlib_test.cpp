// Every class file of the module's class library loads, builds its tables, scans and lists.

#include <gtest/gtest.h>

#ifdef CLASSLIB_DIR

#include <algorithm>
#include <filesystem>

#include "class_set.h"
#include "classfile_test_support.h"

namespace fs = std::filesystem;

namespace {

// Runs the classes of the compiled library through loading, table building, scanning and listing.
// The folder walk turns file paths into sorted class names, and one ClassSet then serves them all,
// so a superclass loaded for one class is reused for the next. A missing folder gives an empty
// list, which the first test rejects before its loop. The second test checks only where the two
// String fields lie.
std::vector<std::string> LibraryClassNames()
{
    std::vector<std::string> names;
    const fs::path root = CLASSLIB_DIR;
    if (!fs::is_directory(root))
        return names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".class")
            continue;
        std::string rel = fs::relative(entry.path(), root).generic_string();
        // Cuts the six characters of ".class": "java/lang/Object.class" becomes
        // "java/lang/Object", the form in which classes are named.
        names.push_back(rel.substr(0, rel.size() - 6));
    }
    // Directory iteration has no fixed order; sorting makes runs comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ClassLibrary, EveryClassLoadsBuildsScansAndLists)
{
    const std::vector<std::string> names = LibraryClassNames();
    ASSERT_FALSE(names.empty()) << "no class files in " << CLASSLIB_DIR;
    EXPECT_NE(std::find(names.begin(), names.end(), "java/lang/Object"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "java/lang/String"), names.end());

    ClassSet set(CLASSLIB_DIR);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Caught per class, so one bad file is reported under its name and the loop goes on.
        try {
            CJavaClass& c = set.Built(name);
            EXPECT_EQ(c.ClassNameAt(c.ThisClassIndex()), name);
            for (int m = 0; m < c.MethodCount(); ++m) {
                const int length = static_cast<int>(c.CodeLength(m));
                std::vector<int> scanned;
                // There is no step in the loop header because NextInstruction moves pos past the
                // instruction and its operands.
                for (int pos = 0; pos < length;) {
                    scanned.push_back(pos);
                    c.NextInstruction(m, pos);
                }
                std::vector<int> listed;
                // Has to visit each position in order: the listing remembers the operand bytes
                // owed by the instruction before, and a skipped position would forget them.
                for (int pos = 0; pos < length; ++pos) {
                    ListedInstruction l = c.ListInstruction(m, pos);
                    if (l.isStart) {
                        listed.push_back(pos);
                        EXPECT_FALSE(l.text.empty());
                    }
                }
                EXPECT_EQ(listed, scanned) << c.MethodName(m);
                // The result is dropped; the call is made for the EError it may raise.
                c.ArgumentWords(m);
            }
        } catch (const EError& e) {
            ADD_FAILURE() << e.Message();
        }
    }
}

// java/lang/String declares length then value, the layout the image's string records use.
TEST(ClassLibrary, StringFieldLayout)
{
    ClassSet set(CLASSLIB_DIR);
    CJavaClass& s = set.Built("java/lang/String");
    const int length = s.FieldWordOffset("java/lang/String", "length", "I");
    // An int takes one word, so value follows directly.
    EXPECT_EQ(s.FieldWordOffset("java/lang/String", "value", "[C"), length + 1);
}

}  // namespace

#else
TEST(ClassLibrary, DISABLED_NeedsTheCompiledClassLibrary) {}
#endif
