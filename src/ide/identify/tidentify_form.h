#pragma once
// TIdentifyForm: the Identify window: one row per known port with what a probe found there.

#include <QDialog>
#include <memory>

#include "identify/cidentify_controller.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

// Shown modally by the Identify command. The scan starts 200 ms after the
// window shows, so that the window is drawn before the probes block the
// thread; Refresh scans again. The rows come from the controller; the window
// only draws them.
class TIdentifyForm : public QDialog, private CIdentifyView {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Identify";
    static constexpr int kRefreshDelayMs = 200;
    // Columns of PortList.
    enum Column { ColPort, ColDeviceType, ColVersion, ColLoopback, ColEcho, ColGotStatus, ColumnCount };

    TIdentifyForm(std::unique_ptr<CIdentifyController> controller, QWidget* parent);
    ~TIdentifyForm() override;

    CIdentifyController& Controller() { return *controller_; }

    QLabel* StatusLabel = nullptr;
    QTableWidget* PortList = nullptr;
    QPushButton* RefreshButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QTimer* RefreshTimer = nullptr;

    // Empties the list and probes every known port again.
    void RefreshButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void RefreshTimerTimer();
    void Redraw();

    // CIdentifyView
    void ScanStarted() override;
    void RowFound(const CIdentifyRowText& row) override;
    void ScanEnded() override;

    std::unique_ptr<CIdentifyController> controller_;
};
