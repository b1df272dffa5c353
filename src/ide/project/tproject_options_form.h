#pragma once
// TProjectOptionsForm: the "Project Options" dialog that edits one project's class path and port.

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TChoosePath;
class TProjectOptions;

class TProjectOptionsForm : public QDialog {
    Q_OBJECT
public:
    // choosePath: the class-path editor shared with the options dialog (one of
    // its own is made when none is given).
    explicit TProjectOptionsForm(QWidget* parent = nullptr, TChoosePath* choosePath = nullptr);

    // The options the dialog edits; not owned. Shown without any, it reports IDE 1 with 35.
    void SetProjectOptions(TProjectOptions* options) { options_ = options; }
    TProjectOptions* ProjectOptions() const { return options_; }
    // Runs a sub-dialog modally (tests answer it themselves).
    std::function<int(QDialog&)> ExecDialog;

    // The show routine; false when no options were handed over.
    bool FormShow();
    void OkClick();
    void DefaultClick();  // the controls show a new project's values
    void BrowseClick();

    QTabWidget* Pages = nullptr;
    QLineEdit* Classpath = nullptr;
    QToolButton* ClasspathBrowse = nullptr;
    QComboBox* SerialPort = nullptr;  // "COM1" to "COM10"
    QPushButton* AutoButton = nullptr;
    QPushButton* DefaultButton = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TProjectOptions* options_ = nullptr;
    TChoosePath* choosePath_ = nullptr;
};
