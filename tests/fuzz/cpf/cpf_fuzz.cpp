// Arbitrary bytes through the project-file reader: it either fails with IDE 50
// or gives options that write and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/eerror.h"
#include "app/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TProjectOptions options;
    try {
        ReadProjectFile(data, size, options);
    } catch (const EError& e) {
        if (e.Category() != ecIDE || e.Number() != 50)
            std::abort();
        if (!(options == TProjectOptions{}))
            std::abort();  // a failed read must leave the options alone
        return 0;
    }
    const std::vector<uint8_t> written = WriteProjectFile(options);
    TProjectOptions again;
    ReadProjectFile(written, again);  // what the writer made must read
    if (!(again == options) || WriteProjectFile(again) != written)
        std::abort();
    return 0;
}
