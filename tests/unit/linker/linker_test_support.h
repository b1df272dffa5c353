#pragma once
// Helpers of the linker tests: fixture folders, a status-line recorder, settings reset, linking in a temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "app/options.h"
#include "app/status.h"
#include "linker/ctov_linker.h"
#include "linker/link_program.h"

namespace linker_test {

inline std::string FixtureDir(const std::string& name) { return std::string(GEN_FIXTURES_ROOT) + "/" + name; }
// The fixture programs link against the fixture's own small java.lang.
inline std::string FixturePath(const std::string& name)
{
    return name == "linker" ? FixtureDir("linker") : FixtureDir(name) + ";" + FixtureDir("linker");
}

// Records every status line.
class RecordingSink : public StatusSink {
public:
    RecordingSink() { previous_ = SetStatusSink(this); }
    ~RecordingSink() override { SetStatusSink(previous_); }
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo>) override { lines.push_back(text); }
    std::vector<std::string> lines;

private:
    StatusSink* previous_;
};

// Each test starts from the default debug flags and leaves them so.
class LinkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Options = tOptions();
        dir_ = std::filesystem::temp_directory_path() /
               ("corvane_linker_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        Options = tOptions();
        std::filesystem::remove_all(dir_);
    }
    std::string Temp() const { return dir_.string(); }

    // Links main with the class path and the flags the test set in Options; image and
    // listing files land in the temporary folder.
    std::shared_ptr<const CTOVLinker> Link(const std::string& main, const std::string& classPath)
    {
        return LinkAndWriteOutputs(LinkSettingsFromOptions(Options, main, classPath),
                                   {(dir_ / (main + ".tov")).string(), dir_.string()})
            .linker;
    }

    // The catalogue key of the error a link raises, as "LNK 3"; "" when it links.
    std::string LinkError(const std::string& main, const std::string& classPath)
    {
        try {
            Link(main, classPath);
        } catch (const EError& e) {
            lastError = e.ReportText();
            return std::string(ErrorCategoryName(e.Category())) + " " + std::to_string(e.Number());
        }
        return "";
    }

    std::string lastError;
    std::filesystem::path dir_;
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Index of the method of that name in a class; -1 if none.
inline int MethodNamed(const CJavaClass& cls, const std::string& name)
{
    for (int m = 0; m < cls.MethodCount(); ++m)
        if (cls.MethodName(m) == name)
            return m;
    return -1;
}

inline CJavaClass* ClassNamed(const CTOVLinker& linker, const std::string& name)
{
    for (int i = 0; i < linker.ClassCount(); ++i)
        if (linker.Class(i)->ClassName() == name)
            return linker.Class(i);
    return nullptr;
}

}  // namespace linker_test
