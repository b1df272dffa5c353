#include "templates/template_insert.h"

#include <Qsci/qsciscintilla.h>

#include "app/ccode_templates.h"

namespace {

QString Eol(const QsciScintilla& e)
{
    switch (e.eolMode()) {
    case QsciScintilla::EolWindows: return "\r\n";
    case QsciScintilla::EolMac: return "\r";
    default: return "\n";
    }
}

}  // namespace

void InsertTemplateAtCaret(QsciScintilla& e, int index)
{
    int line = 0, lineIndex = 0;
    e.getCursorPosition(&line, &lineIndex);
    // The caret's display column (tabs expanded), counted from 1.
    const long pos = e.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int column = static_cast<int>(e.SendScintilla(QsciScintillaBase::SCI_GETCOLUMN,
                                                        static_cast<unsigned long>(pos))) + 1;
    // An empty page already is the single empty line the block goes above,
    // so the plan's extra empty line needs no text here.
    const CTemplateInsertion plan = CCodeTemplates::PlanInsertion(index, line, column, e.length() == 0);
    if (plan.block.empty())
        return;
    const QString eol = Eol(e);
    QString text;
    for (const std::string& l : plan.block)
        text += QString::fromStdString(l) + eol;
    e.beginUndoAction();
    e.insertAt(text, plan.line, 0);
    e.endUndoAction();
    e.setCursorPosition(plan.caretLineAfter, lineIndex);
}

void AppendSkeleton(QsciScintilla& e)
{
    int line = 0, index = 0;
    e.getCursorPosition(&line, &index);
    const std::string suffix = CCodeTemplates::SkeletonSuffix(e.text().toStdString(), Eol(e).toStdString());
    e.append(QString::fromStdString(suffix));
    e.setCursorPosition(line, index);
}
