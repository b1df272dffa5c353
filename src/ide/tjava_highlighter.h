#pragma once
// TJavaHighlighter: the one set of Java colours and styles that every open document shows.

#include <QColor>
#include <QFont>
#include <QObject>
#include <cstdint>

class QsciLexerJava;

// Colour and italic of one kind of text.
struct THighlightAttribute {
    QColor foreground;
    bool italic = false;
};

// The documents each have their own QsciLexerJava (their own font); this
// object holds the attributes the settings and the options dialog change and
// applies them to every lexer at once.
class TJavaHighlighter : public QObject {
    Q_OBJECT
public:
    explicit TJavaHighlighter(QObject* parent = nullptr);

    THighlightAttribute CommentAttri;
    THighlightAttribute DocumentAttri;
    THighlightAttribute NumberAttri;
    THighlightAttribute StringAttri;
    THighlightAttribute InvalidAttri;

    // Applies the attributes to a lexer whose base font is font.
    void ApplyTo(QsciLexerJava& lexer, const QFont& font, const QColor& textColor) const;

    // Tell every document that the attributes changed.
    void NotifyChanged() { emit Changed(); }

    // A colour as the settings store it (blue-green-red, or a system colour
    // with the high bit set) as a QColor, and back.
    static QColor FromStoredColor(uint32_t value);
    static uint32_t ToStoredColor(const QColor& color);

signals:
    void Changed();
};
