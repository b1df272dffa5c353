#pragma once
// TSearchForm: the modeless "Find and Replace" window whose buttons drive the main window's search routine.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TSearchForm : public QDialog {
    Q_OBJECT
public:
    // The search modes the buttons set before they call the search routine.
    enum Mode { ModeClose = 1, ModeFind = 2, ModeReplace = 3, ModeReplaceAll = 4 };

    explicit TSearchForm(QWidget* parent = nullptr);

    QLineEdit* SearchText = nullptr;
    QLineEdit* ReplacementText = nullptr;
    QCheckBox* CaseSensitive = nullptr;
    QCheckBox* WholeWords = nullptr;
    QRadioButton* Forwards = nullptr;
    QRadioButton* Backwards = nullptr;
    QRadioButton* EntireFile = nullptr;
    QRadioButton* SelectionOnly = nullptr;
    QRadioButton* FromCursor = nullptr;
    QRadioButton* FromStart = nullptr;
    QPushButton* Find = nullptr;
    QPushButton* Replace = nullptr;
    QPushButton* ReplaceAll = nullptr;
    QPushButton* Close = nullptr;

signals:
    // A button asks for the search routine in the given mode.
    void SearchRequested(int mode);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;  // Escape acts as the Close button
};
