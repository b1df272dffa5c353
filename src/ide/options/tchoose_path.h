#pragma once
// TChoosePath: the class-path editor; edits an ordered list of folders handed over as one ";"-separated text.

#include <QDialog>
#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class TChoosePath : public QDialog {
    Q_OBJECT
public:
    explicit TChoosePath(QWidget* parent = nullptr);

    // The class path exchanged with the caller: set before showing, read after OK.
    QLineEdit* Path = nullptr;  // invisible

    QListWidget* PathList = nullptr;
    QLineEdit* EditPath = nullptr;
    QToolButton* UpButton = nullptr;
    QToolButton* DownButton = nullptr;
    QToolButton* BrowseButton = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The folder chooser of the browse button (a test can put its own).
    std::function<QString(QWidget*)> ChooseDirectory;

    // The list entries of a class path, in order: a leading ";" is dropped,
    // inner and trailing empty segments are kept as empty entries.
    static QStringList SplitPath(const QString& path);

    void FormShow();
    void BrowseClick();
    void AddClick();
    void ReplaceClick();
    void DeleteClick();
    void UpClick();
    void DownClick();
    void OkClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnableButtons(bool add, bool replace, bool del);
    void MoveSelected(int delta);
};
