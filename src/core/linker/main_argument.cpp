// Turning a command's MAIN argument into a class name and a search path.
#include "linker/main_argument.h"

#include <algorithm>
#include <filesystem>

#include "app/class_path.h"

namespace {

// Turns the MAIN argument into a class name, a folder and an image path, and joins folders into
// the linker's search path. A file path brings its own folder, while a class name takes the
// current one; MAIN is handled as text, without checking that a file exists.
bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

MainArgument ParseMainArgument(const std::string& main, const std::string& currentFolder)
{
    namespace fs = std::filesystem;
    MainArgument result;
    if (EndsWith(main, ".java") || EndsWith(main, ".class")) {
        fs::path path(main);
        if (path.is_relative() && !currentFolder.empty())
            path = fs::path(currentFolder) / path;
        result.folder = path.parent_path().lexically_normal().string();
        // The stem alone is the class name: src/pkg/Main.java gives Main, with src/pkg as the
        // folder.
        result.className = path.stem().string();
        result.imagePath = (path.parent_path() / (path.stem().string() + ".tov")).lexically_normal().string();
        return result;
    }
    result.className = main;
    std::replace(result.className.begin(), result.className.end(), '.', '/');
    result.folder = currentFolder;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    const std::string base = result.className.substr(result.className.rfind('/') + 1);
    result.imagePath = (fs::path(currentFolder) / (base + ".tov")).string();
    return result;
}

std::string LinkSearchPath(const std::string& folder, const std::string& classPath, const std::string& libraryFolder)
{
    // The folder may hold ";": it is quoted, so that it stays one folder.
    std::string path = ClassPathEntry(folder);
    if (!classPath.empty())
        path += ";" + classPath;
    if (!libraryFolder.empty()) {
        bool listed = false;
        for (std::string piece : SplitClassPath(classPath)) {
            // "lib/" has to match "lib"; the size test keeps a lone "/" intact. libraryFolder is
            // compared as passed, so it must come without a trailing separator.
            while (piece.size() > 1 && (piece.back() == '/' || piece.back() == '\\'))
                piece.pop_back();
            if (piece == libraryFolder)
                listed = true;
        }
        if (!listed)
            path += ";" + ClassPathEntry(libraryFolder);
    }
    return path;
}
