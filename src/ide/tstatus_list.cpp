/*
 * Shows status lines in a list and keeps one info pointer per row in infos_, at the same index.
 * Lines from other threads are passed to the list's own thread, so the widget and infos_ are
 * changed only there.
 */
#include "tstatus_list.h"

#include <QThread>

TStatusList::TStatusList(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("StatusList"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

TStatusList::~TStatusList()
{
    // Unregisters only itself, so a sink set in its place stays registered.
    if (GetStatusSink() == this)
        SetStatusSink(nullptr);
}

void TStatusList::AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo> info)
{
    if (QThread::currentThread() == thread()) {
        AppendHere(text, std::move(info));
        return;
    }
    // The caller waits until the line is in the list, so lines from several
    // threads keep the order in which they were printed.
    QMetaObject::invokeMethod(
        this, [this, &text, &info] { AppendHere(text, std::move(info)); }, Qt::BlockingQueuedConnection);
}

void TStatusList::AppendHere(const std::string& text, std::unique_ptr<TLinInfo> info)
{
    addItem(QString::fromStdString(text));
    // Stored before the row becomes current, so a slot reacting to the row change already finds
    // its info.
    infos_.push_back(std::move(info));
    setCurrentRow(count() - 1);
    scrollToBottom();
    emit LineAppended();
}

const TLinInfo* TStatusList::InfoAt(int row) const
{
    // Covers -1, which Qt gives as the current row when there is none.
    if (row < 0 || row >= static_cast<int>(infos_.size()))
        return nullptr;
    return infos_[row].get();
}

void TStatusList::ClearLines()
{
    clear();
    infos_.clear();
}

QStringList TStatusList::Lines() const
{
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        lines << item(i)->text();
    return lines;
}
