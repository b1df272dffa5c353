#pragma once
// TPinsForm: the "Pins" dock window: draws the virtual module's pins and peripherals and forwards what the user drives.

#include <QDockWidget>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
class QToolButton;
class QWidget;
class PinHistoryChart;
class PinPanelModel;
class TChartPanel;
class VirtualPort;

// Where the window looks: the virtual module's port (null: none built in) and
// whether the connected module is real hardware instead.
struct PinsTarget {
    VirtualPort* port = nullptr;
    bool hardware = false;
};

// While shown, the window polls its model every kPollMs and redraws what
// changed; the model is made over the virtual module the target names.
class TPinsForm : public QDockWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Pins";
    static constexpr int kPollMs = 50;

    TPinsForm(QWidget* parent, std::function<PinsTarget()> target);
    ~TPinsForm() override;

    // Takes the module's state now and redraws (the timer calls it).
    void Poll();
    PinPanelModel* Model() const { return model_.get(); }

    // --- parts of the window -------------------------------------------
    struct PinRow {
        QLabel* direction = nullptr;
        QLabel* level = nullptr;   // "HIGH" or "low"
        QLabel* pulses = nullptr;
        QLabel* role = nullptr;    // the peripheral on the pin
        QPushButton* button = nullptr;  // high while pressed
        QToolButton* toggle = nullptr;  // a switch
        QToolButton* pulse = nullptr;   // a pulse train of the rate beside it
        QSpinBox* rate = nullptr;       // Hz
    };
    QLabel* Notice = nullptr;  // says when the module is real hardware
    QWidget* Panel = nullptr;
    std::array<PinRow, 16> Rows{};
    QComboBox* AnalogPin = nullptr;
    QSlider* AnalogSlider = nullptr;
    QLabel* AnalogValue = nullptr;
    QLabel* TimerLabel = nullptr;
    QPlainTextEdit* PeripheralText = nullptr;
    QPlainTextEdit* EepromText = nullptr;
    // nullptr when the chart library could not be loaded (IDE 64 reported; the rest works).
    TChartPanel* Chart = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildRow(int pin, class QGridLayout* grid);
    // Hands the module the drive the row's controls show for the pin.
    void DriveRow(int pin);
    void Follow(const PinsTarget& target);
    void Draw(unsigned changes);

    std::function<PinsTarget()> target_;
    VirtualPort* port_ = nullptr;
    std::unique_ptr<PinPanelModel> model_;
    std::unique_ptr<PinHistoryChart> chartSource_;
    QTimer* timer_ = nullptr;
};
