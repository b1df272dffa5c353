/*
 * Puts the IDE's questions to the user through modal Qt dialogs. Each call builds its dialog on
 * the stack, blocks in exec() until the user answers and returns the answer; a cancelled file
 * dialog comes back as an empty list or string.
 */
#include "ide_prompter.h"

#include <QDialog>
#include <QFileDialog>

QStringList TIdePrompter::OpenFileNames(QWidget* parent, const QString& folder, const QString& filter,
                                        const QString& fileName)
{
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name with a wildcard, such as *.java, is a pattern and not a file, so it is not
    // preselected.
    if (!fileName.isEmpty() && !fileName.contains(QLatin1Char('*')))
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString TIdePrompter::SaveFileName(QWidget* parent, const QString& folder, const QString& proposedName,
                                   const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added to a typed name that has no suffix of its own.
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    // The second test keeps first() from being called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QMessageBox::StandardButton TIdePrompter::Question(QWidget* parent, const QString& caption, const QString& text,
                                                   QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::Question, caption, text, buttons, parent);
    // exec() returns the value of the standard button pressed, hence the cast.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void TIdePrompter::Message(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

int TIdePrompter::ExecDialog(QDialog& dialog) { return dialog.exec(); }
