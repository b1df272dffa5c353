// Naming an exception's source file so that the report never points at a file that is not there.
#include "device/reported_source_name.h"

#include <filesystem>
#include <system_error>

std::string ReportedSourceName(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (path.empty() || fs::is_regular_file(path, error))
        return path;
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
