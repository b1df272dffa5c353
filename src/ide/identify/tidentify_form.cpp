// The Identify window: its list, buttons and start timer.

#include "identify/tidentify_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The entries of kColumns must stay in the order in which RowFound lists its texts.
struct ColumnSpec {
    const char* title;
    int width;
};

// Port names what the port leads to as well, so it gets room for a device
// path and its adapter; Version keeps the list's usual width.
constexpr ColumnSpec kColumns[TIdentifyForm::ColumnCount] = {
    {"Port", 260}, {"Device Type", 120}, {"Version", 50}, {"Loopback", 60}, {"Echo", 60}, {"Got Status", 75},
};

}  // namespace

TIdentifyForm::TIdentifyForm(std::unique_ptr<CIdentifyController> controller, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      controller_(std::move(controller))
{
    setObjectName("IdentifyForm");
    setWindowTitle(kCaption);

    StatusLabel = new QLabel(CIdentifyController::kStatusIdle, this);
    StatusLabel->setObjectName("StatusLabel");
    QFont bold = StatusLabel->font();
    bold.setBold(true);
    StatusLabel->setFont(bold);

    PortList = new QTableWidget(0, ColumnCount, this);
    PortList->setObjectName("PortList");
    PortList->setShowGrid(true);
    PortList->verticalHeader()->hide();
    PortList->setSelectionBehavior(QAbstractItemView::SelectRows);
    PortList->setSelectionMode(QAbstractItemView::SingleSelection);
    PortList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PortList->setWordWrap(false);
    PortList->horizontalHeader()->setHighlightSections(false);
    PortList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The widths add up to 625 (260 + 120 + 50 + 60 + 60 + 75); with the frame on both sides and 4
    // spare pixels, all columns fit without sideways scrolling.
    int listWidth = 0;
    for (int c = 0; c < ColumnCount; ++c) {
        PortList->setHorizontalHeaderItem(c, new QTableWidgetItem(kColumns[c].title));
        PortList->setColumnWidth(c, kColumns[c].width);
        listWidth += kColumns[c].width;
    }
    PortList->setMinimumSize(listWidth + 2 * PortList->frameWidth() + 4, 180);

    RefreshButton = new QPushButton("Refresh", this);
    RefreshButton->setObjectName("RefreshButton");
    // Without this, Refresh would take over the Enter key while it has the focus; now Enter goes
    // to Close.
    RefreshButton->setAutoDefault(false);
    connect(RefreshButton, &QPushButton::clicked, this, &TIdentifyForm::RefreshButtonClick);
    CloseButton = new QPushButton("Close", this);
    CloseButton->setObjectName("CloseButton");
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    RefreshTimer = new QTimer(this);
    RefreshTimer->setObjectName("RefreshTimer");
    RefreshTimer->setInterval(kRefreshDelayMs);
    connect(RefreshTimer, &QTimer::timeout, this, &TIdentifyForm::RefreshTimerTimer);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RefreshButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StatusLabel);
    layout->addWidget(PortList);
    layout->addLayout(buttons);
    // A dialog border: the window keeps the size its parts need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TIdentifyForm::~TIdentifyForm() = default;

// Spontaneous show events come from the window system, for instance when a minimized window is
// restored. They must not move the window or start another scan.
void TIdentifyForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Centres the window on the main window: half its own size is taken from the main window's centre.
// With that centre at (500, 400) and a frame of 640 by 300, the corner goes to (181, 251). The
// scan is left to the timer, because it blocks this thread and the window should appear first.
void TIdentifyForm::FormShow()
{
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
        move(main->frameGeometry().center() - QRect(QPoint(), frameGeometry().size()).center());
    RefreshTimer->start();
}

void TIdentifyForm::RefreshTimerTimer()
{
    // The timer repeats, so it is stopped before the scan and not after it: Redraw processes
    // events during the scan, and another timeout there would start a second scan inside the
    // first.
    RefreshTimer->stop();
    RefreshButtonClick();
}

// Used by both the button and the timer. The controller calls back into ScanStarted, RowFound and
// ScanEnded before Refresh returns.
void TIdentifyForm::RefreshButtonClick() { controller_->Refresh(*this); }

void TIdentifyForm::Redraw()
{
    // The probes block this thread; draw what is there now, but take no
    // clicks or keys until the scan is done.
    repaint();
    // Excluded input is not dropped but stays queued, so a click made during the scan is delivered
    // afterwards.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TIdentifyForm::ScanStarted()
{
    // Removes the rows of the previous scan; the column headings stay.
    PortList->setRowCount(0);
    StatusLabel->setText(CIdentifyController::kStatusScanning);
    Redraw();
}

void TIdentifyForm::RowFound(const CIdentifyRowText& row)
{
    const int r = PortList->rowCount();
    PortList->insertRow(r);
    // Points into the caller's row, which is enough because the cells get their own copies below.
    // The order is that of kColumns.
    const std::string* texts[ColumnCount] = {&row.port,     &row.deviceType, &row.version,
                                             &row.loopback, &row.echo,       &row.gotStatus};
    for (int c = 0; c < ColumnCount; ++c)
        PortList->setItem(r, c, new QTableWidgetItem(QString::fromStdString(*texts[c])));
    Redraw();
}

// Needs no Redraw, since the label is painted once control is back in the event loop.
void TIdentifyForm::ScanEnded() { StatusLabel->setText(CIdentifyController::kStatusIdle); }
