/*
 * Holds the colours and italics for the kinds of Java text, converts colours to and from their
 * stored integers, and writes the whole set into a lexer. ApplyTo changes only the lexer it is
 * given, so after an attribute changes it has to run again for every open lexer.
 */
#include "tjava_highlighter.h"

#include <Qsci/qscilexerjava.h>

#include <QApplication>
#include <QPalette>

TJavaHighlighter::TJavaHighlighter(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("JavaHighlighter"));
    CommentAttri = {QColor(0x80, 0x80, 0x80), true};
    DocumentAttri = {QColor(0x80, 0x80, 0x00), true};
    InvalidAttri = {QColor(0xFF, 0x00, 0x00), false};
    NumberAttri = {QColor(0x00, 0x00, 0x80), false};
    StringAttri = {QColor(0x80, 0x00, 0x00), false};
}

// The lowest byte is red: 0x00800000 gives red 0, green 0, blue 128. A system colour is looked up
// in the palette at the time of the call, so the result does not follow a later palette change.
QColor TJavaHighlighter::FromStoredColor(uint32_t value)
{
    if (value & 0x80000000u) {
        // System colours: only the text colours matter for an editor.
        const QPalette palette = QApplication::palette();
        // The low byte is the index: 0x80000005 selects the Base colour.
        switch (value & 0xFF) {
        case 5: return palette.color(QPalette::Base);        // window background
        case 8: return palette.color(QPalette::Text);        // window text
        case 15: return palette.color(QPalette::Button);     // button face
        default: return palette.color(QPalette::Text);
        }
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

uint32_t TJavaHighlighter::ToStoredColor(const QColor& color)
{
    // The high bit is never set and alpha is dropped, so a system colour that went through
    // FromStoredColor is stored as a fixed colour.
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8)
        | (static_cast<uint32_t>(color.blue()) << 16);
}

void TJavaHighlighter::ApplyTo(QsciLexerJava& lexer, const QFont& font, const QColor& textColor) const
{
    lexer.setDefaultFont(font);
    // Style -1 means every style, so this must come before the keyword and attribute fonts below,
    // which it would otherwise overwrite.
    lexer.setFont(font, -1);
    lexer.setDefaultColor(textColor);
    lexer.setColor(textColor, QsciLexerJava::Default);
    lexer.setColor(textColor, QsciLexerJava::Identifier);
    lexer.setColor(textColor, QsciLexerJava::Operator);
    lexer.setColor(textColor, QsciLexerJava::Keyword);
    QFont keywordFont = font;
    keywordFont.setBold(true);
    lexer.setFont(keywordFont, QsciLexerJava::Keyword);
    auto apply = [&](const THighlightAttribute& a, std::initializer_list<int> styles) {
        // Starts from the base font each time, so italic from one attribute does not carry over to
        // the next.
        QFont f = font;
        f.setItalic(a.italic);
        for (int style : styles) {
            lexer.setColor(a.foreground, style);
            lexer.setFont(f, style);
        }
    };
    apply(CommentAttri, {QsciLexerJava::Comment, QsciLexerJava::CommentLine});
    apply(DocumentAttri, {QsciLexerJava::CommentDoc, QsciLexerJava::CommentLineDoc,
                          QsciLexerJava::CommentDocKeyword, QsciLexerJava::CommentDocKeywordError});
    apply(NumberAttri, {QsciLexerJava::Number});
    apply(StringAttri, {QsciLexerJava::DoubleQuotedString, QsciLexerJava::SingleQuotedString});
    apply(InvalidAttri, {QsciLexerJava::UnclosedString});
}
