#pragma once
// TColorBox: a drop-down of the standard, extended and system colours by name, holding a stored colour value.

#include <QColor>
#include <QComboBox>
#include <cstdint>

class TColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorBox(QWidget* parent = nullptr);

    // The stored form of a colour: 0x00BBGGRR, or 0x80000000 + n for system colour n.
    uint32_t SelectedColor() const;
    // Selects the entry of the value; a value the list lacks gets an entry of its own.
    void SetSelectedColor(uint32_t value);

    // The colour a stored value shows as (system colours through the palette).
    static QColor ToQColor(uint32_t value);
    // The readable name of a listed value, or the empty text.
    static QString ColorName(uint32_t value);
};
