#pragma once
// TMessageForm: the "Corvane Terminal" dock window: the module's text on a character screen, typed lines and keys, log, send.

#include <QDockWidget>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/sxcomm_links.h"
#include "device/cterminal_controller.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QToolBar;
class QsciScintilla;
class TIdePrompter;
class TerminalConnection;

class TMessageForm : public QDockWidget, public TerminalLink {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Corvane Terminal";
    static constexpr int kSendTextMax = 200;
    // The view's margin that shows each line's time.
    static constexpr int kTimeMargin = 1;

    // prompter: the file dialogs and message boxes (nullptr: the ordinary ones).
    explicit TMessageForm(QWidget* parent = nullptr, TIdePrompter* prompter = nullptr);
    ~TMessageForm() override;

    // The link typed text goes to (not owned; nullptr: none, input disabled).
    // Its owner sets nullptr before freeing it.
    void SetConnection(TerminalConnection* connection);
    CTerminalController& Controller() { return controller_; }

    // Received text, from any thread: a text beginning with 14 confirms the
    // last terminal byte at once; other text reaches the screen on the
    // window's thread, in the order it arrived, when its event loop next runs.
    void Append(const std::string& text);
    // Draws the text that has arrived and not been drawn yet (window's thread).
    void Drain();
    // Received text not drawn yet.
    size_t PendingBytes();
    // Given each received text on the window's thread, in order, before it is
    // drawn and whether or not the view is enabled (the plotter reads it).
    std::function<void(const std::string&)> ReceivedTextHook;
    // Called where the text received so far can go on no further on its
    // line: by Clear, after the text received before it was drawn, and by
    // ProgramRestarting (the plotter ends a line left without its line end
    // there).
    std::function<void()> TextBreakHook;
    // TerminalLink: the device link's calls, from any thread.
    void AppendTerminalText(const std::string& text) override { Append(text); }
    void SendFileFinished() override;

    // ClearMessage: empties the screen, the view and SendText.
    void Clear();
    // The module is about to start its program again (this window's Reset or
    // another): the text that has arrived is drawn, and it breaks there.
    void ProgramRestarting();

    // --- parts of the window -------------------------------------------
    QToolBar* ToolBar = nullptr;
    QAction* ClearMessage = nullptr;
    QAction* CopyMessage = nullptr;
    QAction* CloseMessage = nullptr;
    QAction* ResetButton = nullptr;
    QAction* SaveDisplayButton = nullptr;
    QAction* LogButton = nullptr;
    QAction* SendButton = nullptr;
    // Toggles, both off at first: the received bytes as hex rows below the
    // view, and the time each line last received text in the view's margin.
    QAction* HexButton = nullptr;
    QAction* TimeButton = nullptr;
    QAction* FindNextButton = nullptr;
    QAction* FindPreviousButton = nullptr;
    QCheckBox* MessageEnabled = nullptr;
    QsciScintilla* Message = nullptr;
    QsciScintilla* HexView = nullptr;
    QLineEdit* FindText = nullptr;
    QLineEdit* KeyBox = nullptr;
    QLineEdit* SendText = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildView();
    void FollowStamps(const TerminalUpdate& update);
    void ShowStamps();
    void TimeToggled(bool on);
    void HexToggled(bool on);
    void ShowHex();
    // Finds FindText's text in the view after (or before) the selection; false when absent.
    bool Find(bool forward);
    void AppendNow(const std::string& text);
    void ApplyUpdate(const TerminalUpdate& update);
    // Past this many changed rows one new text for the whole view is cheaper than editing it.
    static constexpr size_t kRebuildRows = 24;
    void RebuildView();
    void SetViewLine(int row, const std::string& text);
    void ShowCursor();
    void FinishSend();
    void UpdateStates();
    // Runs body; a failure of the link becomes a status line.
    void Guarded(const std::function<void()>& body);
    void SendTextReturn();
    // One typed character (one or two UTF-16 units): sent, or refused with a status line.
    void KeyPressed(const QString& key);
    void ResetClick();
    void SaveDisplayClick();
    void LogClick();
    void SendClick();
    void LogFailed();
    QString ChooseFile(QString& folder, bool forWriting);

    std::unique_ptr<TIdePrompter> ownPrompter_;
    TIdePrompter* prompter_ = nullptr;
    CTerminalController controller_;
    QString saveFolder_, logFolder_, sendFolder_;
    QString keyShown_;  // the key box's text: the last key sent, when printable
    int shownCursorRow_ = 1;  // the view row padded for the cursor cell
    // Per view row: when it last received text ("" for never); follows the view's line edits.
    std::vector<QString> stamps_ = std::vector<QString>(1);

    // Text handed over from other threads, waiting for the window's thread.
    std::mutex pendingMutex_;
    std::string pending_;
    bool drainPosted_ = false;
};
