#pragma once
// TChoosePort: the port-list editor; edits the known ports as "COMn" entries.

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class TChoosePort : public QDialog {
    Q_OBJECT
public:
    explicit TChoosePort(QWidget* parent = nullptr);

    QListWidget* PortList = nullptr;  // the result: "COM" and the port number per entry
    QLineEdit* ComNumber = nullptr;   // one or two digits, or an rfc2217://host:port location
    QPushButton* AddButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* AutoButton = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The entries of PortList, in order.
    QStringList Entries() const;

    void FormShow();     // the list from the record's known ports
    void UpdateActions();
    void AddClick();
    void DeleteClick();
    void AutoClick();    // the ports present now, from the port map

protected:
    void showEvent(QShowEvent* event) override;
};
