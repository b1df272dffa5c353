#pragma once
// TStatusList: the message list of the main window; every status line of the program lands here.

#include <QListWidget>
#include <memory>
#include <vector>

#include "app/status.h"

// Lines may carry a TLinInfo (a source location or an error key) that the
// list owns until it is cleared. Lines printed on another thread are handed
// to the list's thread and appended there, in order, before the printing
// call returns.
class TStatusList : public QListWidget, public StatusSink {
    Q_OBJECT
public:
    explicit TStatusList(QWidget* parent = nullptr);
    ~TStatusList() override;

    // StatusSink: append one line (any thread).
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo> info) override;

    // The object attached to a line, or nullptr.
    const TLinInfo* InfoAt(int row) const;
    // Frees the attached objects and empties the list.
    void ClearLines();
    // Text of every line, for callers that read the list back.
    QStringList Lines() const;

signals:
    // After a line was appended, on the list's thread.
    void LineAppended();

private:
    void AppendHere(const std::string& text, std::unique_ptr<TLinInfo> info);

    std::vector<std::unique_ptr<TLinInfo>> infos_;
};
