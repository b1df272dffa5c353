#pragma once
// TDocumentProject: the project options an editor page holds, and the reading and writing of its project file.

#include <memory>
#include <string>

#include "app/project_file.h"
#include "document_project.h"

class CZORVSource;

class TDocumentProject : public CDocumentProject {
public:
    explicit TDocumentProject(TProjectOptions options) : Options(std::move(options)) {}

    TProjectOptions Options;

    // Writes the options to the file named by OptionsFile (created or
    // replaced as a whole); IDE 17 when it cannot be written.
    void SaveProjectFile() override;
    std::string ProjectFileName() const override { return Options.OptionsFile; }
};

// The project of a page whose project file exists: a new project's options
// with OptionsFile = cpfPath and MainFile = mainFile, then the file's values
// over them. IDE 50 when the file cannot be read or is no project file.
std::unique_ptr<TDocumentProject> LoadProject(const std::string& cpfPath, const std::string& mainFile);

// For a page's path: the project when its project file exists, else none. A
// project file that cannot be read is reported (IDE 50) and gives none.
std::unique_ptr<TDocumentProject> LoadProjectForPage(const std::string& pagePath);

// Writes the page's project file when the page has project options.
void SaveProjectForPage(CZORVSource& page);

// The project options of a page, or nullptr when it has none.
TProjectOptions* ProjectOptionsOf(CZORVSource* page);

// The class path the build commands use: the active project's when a
// project is active, else the global one.
std::string BuildClassPath(CZORVSource* projectSource);
