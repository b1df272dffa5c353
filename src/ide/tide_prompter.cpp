/*
 * Supplies the ordinary Qt dialogs for file choices, questions and messages. The virtual methods
 * run a modal dialog through exec, so the caller is held until the user has answered. Both file
 * choosers first pass their folder through StartFolder, and a cancelled one comes back as an empty
 * list or string.
 */
#include "tide_prompter.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString TIdePrompter::StartFolder(const QString& folder)
{
    // Given a folder that does not exist, the dialog would start elsewhere
    // with the folder's last name typed in as the file name.
    QString path = QFileInfo(folder.isEmpty() ? QDir::currentPath() : folder).absoluteFilePath();
    // Climbs one level at a time: for /data/x/y where only /data exists, path becomes /data/x and
    // then /data. A path that names a file ends at the folder holding it.
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        // The root is its own parent, so without this test the loop would never end there.
        if (parent == path)
            return QDir::homePath();
        path = parent;
    }
    return path;
}

std::unique_ptr<QFileDialog> TIdePrompter::MakeOpenDialog(QWidget* parent, const QString& folder,
                                                          const QString& filter, const QString& fileName)
{
    auto dialog = std::make_unique<QFileDialog>(parent, QString(), StartFolder(folder), filter);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // A name holding * is a pattern and not a file, so it is not preselected.
    if (!fileName.isEmpty() && !fileName.contains(QLatin1Char('*')))
        dialog->selectFile(fileName);
    return dialog;
}

QStringList TIdePrompter::OpenFileNames(QWidget* parent, const QString& folder, const QString& filter,
                                        const QString& fileName)
{
    std::unique_ptr<QFileDialog> dialog = MakeOpenDialog(parent, folder, filter, fileName);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles();
}

QString TIdePrompter::SaveFileName(QWidget* parent, const QString& folder, const QString& proposedName,
                                   const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dialog(parent, QString(), StartFolder(folder), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // The option is a negative one: false keeps the question before overwriting switched on.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QMessageBox::StandardButton TIdePrompter::Question(QWidget* parent, const QString& caption, const QString& text,
                                                   QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::Question, caption, text, buttons, parent);
    // exec returns the pressed standard button as an int, hence the cast.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void TIdePrompter::Message(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

int TIdePrompter::ExecDialog(QDialog& dialog) { return dialog.exec(); }
