#pragma once
// TErrorWindow: shows the message template, the problem and the solution of one catalogue entry.

#include <QDialog>

class QPlainTextEdit;

class TErrorWindow : public QDialog {
    Q_OBJECT
public:
    explicit TErrorWindow(QWidget* parent = nullptr);

    // Fills the three memos from the catalogue entry of the key (the
    // template unformatted, as the catalogue holds it).
    void ShowKey(int category, int number);

    QPlainTextEdit* ShortMessage;
    QPlainTextEdit* ProblemMessage;
    QPlainTextEdit* SolutionMessage;
};
