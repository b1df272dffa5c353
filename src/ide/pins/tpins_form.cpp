// The Pins window: a row a pin, the peripherals, the timer, the EEPROM after the program and a strip chart.
// The virtual module's headers come first: they name a member "slots", which Qt's headers make a keyword.
#include "vm/pin_panel_model.h"
#include "vm/virtual_port.h"
#include "vm/virtual_port_pin_source.h"

namespace {
// Read here, before Qt's headers turn the member's name into a keyword.
const std::array<PinPanelSlot, VmPeripherals::kSlotCount>& SlotsOf(const PinPanelState& state) { return state.slots; }
}  // namespace

#include "pins/tpins_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/eerror.h"
#include "charts/chart_library.h"
#include "charts/tchart_panel.h"
#include "pins/pin_history_chart.h"

namespace {

// One line of the peripheral list. The index is the slot's own number, so the text still names the
// right slot when others are free.
QString SlotText(int index, const PinPanelSlot& s)
{
    const QString head = QStringLiteral("Slot %1: ").arg(index);
    switch (s.kind) {
    case VmPeripheralKind::Pwm:
        // The duty is held as a fraction, so 0.256 shows as 25.6 %. The lone % after it stays as
        // text, because arg() fills only a % followed by a digit.
        return head + QStringLiteral("PWM on pin %1, duty %2 %, period %3 us (high %4, low %5 x 10 us)")
                          .arg(s.pin)
                          .arg(s.duty * 100, 0, 'f', 1)
                          .arg(s.periodMicros)
                          .arg(s.high)
                          .arg(s.low);
    case VmPeripheralKind::Adc:
        return head + QStringLiteral("ADC on pin %1 (feedback pin %2), reads %3").arg(s.pin).arg(s.pin2).arg(s.level);
    case VmPeripheralKind::Dac:
        return head + QStringLiteral("DAC on pin %1, level %2").arg(s.pin).arg(s.level);
    case VmPeripheralKind::UartTx: {
        QString tail;
        // Two hex digits a byte, padded with 0, so 10 comes out as 0A. The space after the last
        // byte is trimmed below.
        for (uint8_t b : s.uartTail)
            tail += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        // The slot holds the baud rate in hundreds: 96 shows as 9600.
        return head + QStringLiteral("UART transmit on pin %1 at %2 baud, %3 bytes sent; last: %4")
                          .arg(s.pin)
                          .arg(s.baud * 100)
                          .arg(s.uartBytes)
                          .arg(tail.trimmed());
    }
    case VmPeripheralKind::UartRx:
        return head + QStringLiteral("UART receive on pin %1 at %2 baud, %3 bytes waiting")
                          .arg(s.pin)
                          .arg(s.baud * 100)
                          .arg(s.uartBytes);
    case VmPeripheralKind::None:
        break;
    }
    return head + QStringLiteral("free");
}

// The short form for the pin's row. The duty is rounded to a whole percent here, so 0.256 gives 26
// % where SlotText gives 25.6 %; a free slot gives empty text.
QString RoleText(const PinPanelSlot& s)
{
    switch (s.kind) {
    case VmPeripheralKind::Pwm:
        return QStringLiteral("PWM %1 %").arg(s.duty * 100, 0, 'f', 0);
    case VmPeripheralKind::Adc:
        return QStringLiteral("ADC %1").arg(s.level);
    case VmPeripheralKind::Dac:
        return QStringLiteral("DAC %1").arg(s.level);
    case VmPeripheralKind::UartTx:
        return QStringLiteral("UART tx");
    case VmPeripheralKind::UartRx:
        return QStringLiteral("UART rx");
    case VmPeripheralKind::None:
        break;
    }
    return {};
}

// The bytes after the program, 16 a line; runs of lines holding only $FF (erased) are left out.
QString EepromDump(const PinPanelState& state)
{
    QString text = QStringLiteral("EEPROM after the program ($%1 to $7FFF); lines of erased bytes left out\n")
                       .arg(state.imageSize, 4, 16, QLatin1Char('0'))
                       .toUpper();
    // Byte 0 of this array sits at address imageSize, just after the program, so offsets here need
    // imageSize added to become EEPROM addresses.
    const auto& bytes = state.eeprom;
    // Lines count from the end of the program, not from a multiple of 16: an image of $0123 bytes
    // gives lines at $0123, $0133 and so on.
    for (size_t line = 0; line < bytes.size(); line += 16) {
        // The last line may be short: of 40 bytes, the third line starts at 32 and holds 8.
        size_t end = std::min(bytes.size(), line + 16);
        bool erased = true;
        for (size_t i = line; i < end; ++i)
            erased = erased && bytes[i] == 0xFF;
        // A single byte other than $FF keeps the whole line. The address printed on each line
        // shows where lines were skipped.
        if (erased)
            continue;
        QString row = QStringLiteral("%1 ").arg(state.imageSize + line, 4, 16, QLatin1Char('0')).toUpper();
        for (size_t i = line; i < end; ++i)
            row += QStringLiteral(" %1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
        text += row + QLatin1Char('\n');
    }
    return text;
}

}  // namespace

// Builds the controls only. No model exists until the first Poll asks the target for a port, so
// the handlers connected here must test model_ first.
TPinsForm::TPinsForm(QWidget* parent, std::function<PinsTarget()> target)
    : QDockWidget(QString::fromLatin1(kCaption), parent), target_(std::move(target))
{
    setObjectName(QStringLiteral("PinsForm"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    Notice = new QLabel(body);
    Notice->setObjectName(QStringLiteral("PinsNotice"));
    Notice->setWordWrap(true);
    layout->addWidget(Notice);

    Panel = new QWidget(body);
    auto* panelLayout = new QVBoxLayout(Panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Vertical, Panel);
    auto* grid = new QGridLayout;
    auto* gridHost = new QWidget;
    gridHost->setLayout(grid);
    // The order must match the widgets BuildRow puts in columns 0 to 8.
    const QStringList heads{"Pin", "Direction", "Level", "Pulses", "Peripheral", "Button", "Switch", "Pulse train", "Hz"};
    for (int c = 0; c < heads.size(); ++c)
        grid->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(heads[c])), 0, c);
    for (int pin = 0; pin < 16; ++pin)
        BuildRow(pin, grid);
    auto* scroll = new QScrollArea;
    scroll->setWidget(gridHost);
    scroll->setWidgetResizable(true);
    split->addWidget(scroll);

    auto* analog = new QWidget;
    auto* analogRow = new QHBoxLayout(analog);
    analogRow->addWidget(new QLabel(QStringLiteral("ADC input on pin")));
    AnalogPin = new QComboBox;
    for (int pin = 0; pin < 16; ++pin)
        AnalogPin->addItem(QString::number(pin));
    // Set before the handler below is connected, so this choice does not run it.
    AnalogPin->setCurrentIndex(4);
    analogRow->addWidget(AnalogPin);
    AnalogSlider = new QSlider(Qt::Horizontal);
    AnalogSlider->setRange(0, 255);
    analogRow->addWidget(AnalogSlider, 1);
    AnalogValue = new QLabel(QStringLiteral("0"));
    analogRow->addWidget(AnalogValue);
    TimerLabel = new QLabel;
    analogRow->addWidget(TimerLabel);
    split->addWidget(analog);
    // The label follows the slider even with no model; only the value sent to the module needs
    // one.
    connect(AnalogSlider, &QSlider::valueChanged, this, [this](int v) {
        AnalogValue->setText(QString::number(v));
        if (model_)
            model_->SetAnalog(AnalogPin->currentIndex(), v);
    });
    // Shows the value the model holds for the newly chosen pin. Moving the slider runs the handler
    // above, which writes that same value back to the same pin, so switching pins changes no
    // input.
    connect(AnalogPin, &QComboBox::currentIndexChanged, this, [this](int pin) {
        if (model_)
            AnalogSlider->setValue(model_->State().analog[pin]);
    });

    try {
        // If this throws, Chart stays null, which is why each later use of it tests the pointer
        // first.
        Chart = MakeChartPanel(nullptr);
        split->addWidget(Chart);
    } catch (const EError& e) {
        // The pins, the peripherals and the EEPROM do not need the chart.
        e.Report(false);
    }
    PeripheralText = new QPlainTextEdit;
    PeripheralText->setReadOnly(true);
    split->addWidget(PeripheralText);
    EepromText = new QPlainTextEdit;
    EepromText->setReadOnly(true);
    EepromText->setFont(QFont(QStringLiteral("monospace")));
    split->addWidget(EepromText);
    panelLayout->addWidget(split);
    layout->addWidget(Panel, 1);
    setWidget(body);

    // Created stopped: showEvent starts it and hideEvent stops it, so nothing is polled while the
    // window is hidden.
    timer_ = new QTimer(this);
    timer_->setInterval(kPollMs);
    connect(timer_, &QTimer::timeout, this, &TPinsForm::Poll);
}

TPinsForm::~TPinsForm()
{
    // The chart is a child widget and is deleted by the base class after this class's members are
    // gone. Without this it would still point at the destroyed chartSource_.
    if (Chart)
        Chart->SetSource(nullptr);
    // The main window frees its port before its child windows.
    if (model_)
        model_->DropSource();
}

void TPinsForm::BuildRow(int pin, QGridLayout* grid)
{
    PinRow& r = Rows[pin];
    // Grid row 0 holds the headings, so pin 0 goes in row 1 and pin 15 in row 16.
    const int row = pin + 1;
    grid->addWidget(new QLabel(QString::number(pin)), row, 0);
    r.direction = new QLabel;
    r.level = new QLabel;
    r.level->setObjectName(QStringLiteral("PinLevel%1").arg(pin));
    r.level->setMinimumWidth(48);
    r.level->setAlignment(Qt::AlignCenter);
    r.pulses = new QLabel(QStringLiteral("0"));
    r.role = new QLabel;
    r.button = new QPushButton(QStringLiteral("Press"));
    r.button->setObjectName(QStringLiteral("PinButton%1").arg(pin));
    r.button->setToolTip(QStringLiteral("Holds the pin high while pressed"));
    r.toggle = new QToolButton;
    r.toggle->setText(QStringLiteral("Off"));
    r.toggle->setCheckable(true);
    r.toggle->setToolTip(QStringLiteral("A switch: high while on"));
    r.pulse = new QToolButton;
    r.pulse->setText(QStringLiteral("Pulse"));
    r.pulse->setCheckable(true);
    r.pulse->setToolTip(QStringLiteral("A pulse train of the rate beside it"));
    r.rate = new QSpinBox;
    r.rate->setRange(1, 50000);
    r.rate->setValue(10);
    // Column 0 already has the pin number. The widgets have no parent yet; adding them to the grid
    // gives them to its host widget, which then owns them.
    int c = 1;
    for (QWidget* w : std::initializer_list<QWidget*>{r.direction, r.level, r.pulses, r.role, r.button, r.toggle, r.pulse, r.rate})
        grid->addWidget(w, row, c++);
    // One drive a pin: the button while held, else the switch, else the pulse
    // train; the switch and the train turn each other off.
    connect(r.button, &QPushButton::pressed, this, [this, pin] { DriveRow(pin); });
    // The button is no longer down when this arrives, so DriveRow falls back to the switch or the
    // train if one is on, and otherwise lets the pin go.
    connect(r.button, &QPushButton::released, this, [this, pin] { DriveRow(pin); });
    connect(r.toggle, &QToolButton::toggled, this, [this, pin](bool on) {
        PinRow& row = Rows[pin];
        row.toggle->setText(on ? QStringLiteral("On") : QStringLiteral("Off"));
        if (on) {
            // Blocked so that clearing the train does not run its own handler and drive the pin a
            // second time; the DriveRow below sends the final state once.
            const QSignalBlocker quiet(row.pulse);
            row.pulse->setChecked(false);
        }
        DriveRow(pin);
    });
    connect(r.pulse, &QToolButton::toggled, this, [this, pin](bool on) {
        PinRow& row = Rows[pin];
        if (on) {
            const QSignalBlocker quiet(row.toggle);
            row.toggle->setChecked(false);
            // The switch's signal is blocked, so its handler does not update the caption and it
            // must be set here.
            row.toggle->setText(QStringLiteral("Off"));
        }
        DriveRow(pin);
    });
    // A new rate matters only to a train that is on; otherwise it waits in the box until the train
    // is switched on.
    connect(r.rate, &QSpinBox::valueChanged, this, [this, pin] {
        if (Rows[pin].pulse->isChecked())
            DriveRow(pin);
    });
}

// Works out the drive afresh from the controls rather than from the event that came in, so each
// handler can call it in the same way. With the switch on, pressing and releasing the button
// leaves the pin high.
void TPinsForm::DriveRow(int pin)
{
    if (!model_)
        return;
    const PinRow& r = Rows[pin];
    if (r.button->isDown())
        model_->SetButton(pin, true);
    else if (r.toggle->isChecked())
        model_->SetSwitch(pin, true);
    else if (r.pulse->isChecked())
        model_->StartPulseTrain(pin, r.rate->value());
    else
        model_->ReleaseInput(pin);
}

void TPinsForm::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    // Polls at once, so the window opens with current values instead of waiting for the first
    // timer tick.
    Poll();
    timer_->start();
}

void TPinsForm::hideEvent(QHideEvent* event)
{
    timer_->stop();
    QDockWidget::hideEvent(event);
}

// Sets the notice and the enabled state on each call, but rebuilds the model only when the port
// has changed.
void TPinsForm::Follow(const PinsTarget& target)
{
    if (target.hardware) {
        Notice->setText(QStringLiteral("The connected module is real hardware. This window shows the pins of the "
                                       "virtual module only: select the virtual module's port to use it."));
    } else if (!target.port) {
        Notice->setText(QStringLiteral("The virtual module is not built into this IDE."));
    } else {
        Notice->setText(QStringLiteral("The virtual module's pins and peripherals, live."));
    }
    Panel->setEnabled(!target.hardware && target.port);
    // The same port keeps its model, and with it the pin history the chart draws. This also holds
    // while hardware is selected: the panel is greyed, but the model stays for the switch back.
    if (target.port == port_)
        return;
    if (Chart)
        Chart->SetSource(nullptr);
    // The chart source holds a reference to the model, so the chart lets go of the source first,
    // then the source goes, then the model.
    chartSource_.reset();
    model_.reset();
    port_ = target.port;
    if (port_) {
        model_ = std::make_unique<PinPanelModel>(std::make_unique<VirtualPortPinSource>(*port_));
        chartSource_ = std::make_unique<PinHistoryChart>(*model_);
        if (Chart)
            Chart->SetSource(chartSource_.get());
    }
}

void TPinsForm::Poll()
{
    // The target is asked on each poll, so a change of port is picked up within one interval. An
    // empty function counts as no port.
    Follow(target_ ? target_() : PinsTarget{});
    if (!model_ || !Panel->isEnabled())
        return;
    // The result is a set of bits naming the parts that changed, and Draw refreshes only those.
    unsigned changes = model_->Poll();
    // Touched even when nothing changed, because the chart's x is measured back from now and the
    // traces move as time passes.
    chartSource_->Touch();
    Draw(changes);
}

void TPinsForm::Draw(unsigned changes)
{
    const PinPanelState& state = model_->State();
    // A change of peripherals redraws the rows too, because the role column comes from the slots
    // and not from the pins.
    if (changes & (PinPanelModel::Pins | PinPanelModel::Peripherals)) {
        std::array<QString, 16> roles;
        // Pins without an active slot keep an empty role, which clears the text of a removed
        // peripheral. If two slots name one pin, the higher slot's text wins.
        for (const PinPanelSlot& s : SlotsOf(state))
            if (s.active && s.pin >= 0 && s.pin < 16)
                roles[s.pin] = RoleText(s);
        for (int pin = 0; pin < 16; ++pin) {
            const PinPanelPin& p = state.pins[pin];
            PinRow& r = Rows[pin];
            r.direction->setText(p.output ? QStringLiteral("output") : QStringLiteral("input"));
            r.level->setText(p.level ? QStringLiteral("HIGH") : QStringLiteral("low"));
            r.level->setStyleSheet(p.level ? QStringLiteral("background: #e53935; color: white;")
                                           : QStringLiteral("background: #cfd8dc;"));
            r.pulses->setText(QString::number(p.pulses));
            r.role->setText(roles[pin]);
            // A program's output ignores what the outside world puts on its pin.
            r.button->setEnabled(!p.output);
            r.toggle->setEnabled(!p.output);
            r.pulse->setEnabled(!p.output);
        }
    }
    if (changes & PinPanelModel::Peripherals) {
        QString text;
        // Free slots are skipped but the numbering is kept: with slots 0 and 2 active, the list
        // reads Slot 0, Slot 2.
        for (int i = 0; i < static_cast<int>(SlotsOf(state).size()); ++i)
            if (SlotsOf(state)[i].active)
                text += SlotText(i, SlotsOf(state)[i]) + QLatin1Char('\n');
        PeripheralText->setPlainText(text.isEmpty() ? QStringLiteral("No peripheral installed") : text.trimmed());
    }
    if (changes & PinPanelModel::Timer)
        TimerLabel->setText(QStringLiteral("Timer: %1 ms").arg(state.timerMillis));
    // Replacing the text resets the view's scroll position and selection, so it is done only when
    // the bytes have changed and not on each poll.
    if (changes & PinPanelModel::Eeprom)
        EepromText->setPlainText(EepromDump(state));
}
