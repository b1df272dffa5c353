// TEditorValueTips: the word under the pointer matched against the current frame's locals and the statics.
#include "debugger/teditor_value_tips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include "czorv_source.h"
#include "debugger/tdata_view_form.h"

TEditorValueTips::TEditorValueTips(TDataViewForm& view, QObject* parent) : QObject(parent), view_(view)
{
    qApp->installEventFilter(this);
}

bool TEditorValueTips::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !view_.Stopped())
        return false;
    // The editor's text area asks for the tip; the editor is its parent.
    auto* editor = qobject_cast<CZORVSource*>(watched->parent());
    if (!editor || watched != editor->viewport())
        return false;
    auto* help = static_cast<QHelpEvent*>(event);
    const QString word = editor->wordAtPoint(help->pos());
    const QString tip = word.isEmpty() ? QString() : view_.ValueTip(word);
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(help->globalPos(), tip, editor->viewport());
    return true;
}
