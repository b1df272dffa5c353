#pragma once
// TProgressForm: the small window that shows the step of a build or download job and offers Cancel.

#include <QDialog>
#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;

// A tool window that stays on top, centred on its parent. Cancel and closing
// only ask the running job to stop; the job sees the request at its next wait.
class TProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* parent);

    // Shows the window centred on its parent.
    void ShowCentred();
    void SetStepText(const QString& text);
    QString StepText() const;

    QProgressBar* ProgressBar = nullptr;
    QLineEdit* ProgressText = nullptr;
    QPushButton* Cancel = nullptr;
    // Asked by Cancel and by closing the window.
    std::function<void()> OnCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape asks like Cancel; the window stays until the job ends.
    void reject() override;

private:
    void CancelClick();
};
