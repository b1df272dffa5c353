#pragma once
// TIdePrompter: every question, message box and file dialog the main window shows, in one replaceable place.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <memory>

class QDialog;
class QFileDialog;
class QWidget;

// The window asks through this interface only, so a test can answer in
// place of the user. The default answers with the ordinary Qt dialogs.
class TIdePrompter {
public:
    virtual ~TIdePrompter() = default;

    // Files picked in an open dialog (empty: cancelled).
    virtual QStringList OpenFileNames(QWidget* parent, const QString& folder, const QString& filter,
                                      const QString& fileName);
    // Path chosen in a save dialog (empty: cancelled). The dialog asks before
    // overwriting and adds defaultSuffix to a name without one.
    virtual QString SaveFileName(QWidget* parent, const QString& folder, const QString& proposedName,
                                 const QString& filter, const QString& defaultSuffix);
    // A question with a question icon; returns the button pressed.
    virtual QMessageBox::StandardButton Question(QWidget* parent, const QString& caption, const QString& text,
                                                 QMessageBox::StandardButtons buttons);
    // A message with an OK button.
    virtual void Message(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon);
    // A modal dialog of the window (the error window, the options dialog...).
    virtual int ExecDialog(QDialog& dialog);

    // The open dialog as OpenFileNames shows it.
    static std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& folder, const QString& filter,
                                                       const QString& fileName);
    // The folder a dialog starts in: folder, or its nearest parent that exists.
    static QString StartFolder(const QString& folder);
};
