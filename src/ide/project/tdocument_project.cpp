/*
 * Reads and writes the project options that belong to an editor page. LoadProject starts from a
 * new project's options and lets the file's values replace them; LoadProjectForPage derives the
 * file from the page's path and turns a failure into a report and a null result. Pages hold the
 * project by its base class, so ProjectOptionsOf casts it back, and BuildClassPath builds on that.
 */
#include "project/tdocument_project.h"

#include <QFile>
#include <QFileInfo>

#include "app/eerror.h"
#include "app/options.h"
#include "czorv_source.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The leading :: picks the free function; without it the name would mean this method, which takes
// no argument.
void TDocumentProject::SaveProjectFile()
{
    ::SaveProjectFile(Options);
}

std::unique_ptr<TDocumentProject> LoadProject(const std::string& cpfPath, const std::string& mainFile)
{
    QFile file(Q(cpfPath));
    if (!file.open(QIODevice::ReadOnly))
        throw EError(ecIDE, 50);
    const QByteArray data = file.readAll();
    TProjectOptions options = NewProjectOptions();
    options.OptionsFile = cpfPath;
    options.MainFile = mainFile;
    ReadProjectFile(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()), options);
    return std::make_unique<TDocumentProject>(std::move(options));
}

std::unique_ptr<TDocumentProject> LoadProjectForPage(const std::string& pagePath)
{
    const std::string cpf = ProjectFileNameFor(pagePath);
    // A page without a project file is the normal case and gives nullptr with no report.
    if (!QFileInfo(Q(cpf)).isFile())
        return nullptr;
    try {
        return LoadProject(cpf, pagePath);
    } catch (const EError& e) {
        e.Report();
        return nullptr;
    }
}

void SaveProjectForPage(CZORVSource& page)
{
    if (CDocumentProject* project = page.Project())
        project->SaveProjectFile();
}

TProjectOptions* ProjectOptionsOf(CZORVSource* page)
{
    if (!page)
        return nullptr;
    // The cast gives null both for a page without a project and for another kind of project. The
    // pointer returned leads into the project the page holds, so it must not be kept beyond it.
    auto* project = dynamic_cast<TDocumentProject*>(page->Project());
    return project ? &project->Options : nullptr;
}

std::string BuildClassPath(CZORVSource* projectSource)
{
    // An active project decides alone: when its class path is empty, the result is empty and the
    // global one is not used.
    if (const TProjectOptions* options = ProjectOptionsOf(projectSource))
        return options->Classpath;
    return Options.ClassPath;
}
