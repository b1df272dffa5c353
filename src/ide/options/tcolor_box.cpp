/*
 * Fills a combo box with colours, each entry showing a swatch and a name and carrying the colour's
 * value as item data. The value, not the text, identifies an entry: SetSelectedColor looks it up
 * by data and appends a custom entry when it is missing, and SelectedColor reads it back. ToQColor
 * turns a value into the colour that is painted.
 */
#include "options/tcolor_box.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

struct NamedColor {
    uint32_t value;
    const char* name;
};

constexpr uint32_t kSystem = 0x80000000u;

// Standard colours, the four extended ones, then the system colours.
const NamedColor kColors[] = {
    {0x000000, "Black"},        {0x000080, "Maroon"},      {0x008000, "Green"},
    {0x008080, "Olive"},        {0x800000, "Navy"},        {0x800080, "Purple"},
    {0x808000, "Teal"},         {0x808080, "Gray"},        {0xC0C0C0, "Silver"},
    {0x0000FF, "Red"},          {0x00FF00, "Lime"},        {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"},         {0xFF00FF, "Fuchsia"},     {0xFFFF00, "Aqua"},
    {0xFFFFFF, "White"},        {0xC0DCC0, "Money Green"}, {0xF0CAA6, "Sky Blue"},
    {0xF0FBFF, "Cream"},        {0xA4A0A0, "Medium Gray"},
    {kSystem + 0, "Scroll Bar"},          {kSystem + 1, "Background"},
    {kSystem + 2, "Active Caption"},      {kSystem + 3, "Inactive Caption"},
    {kSystem + 4, "Menu"},                {kSystem + 5, "Window"},
    {kSystem + 6, "Window Frame"},        {kSystem + 7, "Menu Text"},
    {kSystem + 8, "Window Text"},         {kSystem + 9, "Caption Text"},
    {kSystem + 10, "Active Border"},      {kSystem + 11, "Inactive Border"},
    {kSystem + 12, "Application Workspace"}, {kSystem + 13, "Highlight"},
    {kSystem + 14, "Highlight Text"},     {kSystem + 15, "Button Face"},
    {kSystem + 16, "Button Shadow"},      {kSystem + 17, "Gray Text"},
    {kSystem + 18, "Button Text"},        {kSystem + 19, "Inactive Caption Text"},
    {kSystem + 20, "Button Highlight"},   {kSystem + 21, "3D Dark Shadow"},
    {kSystem + 22, "3D Light"},           {kSystem + 23, "Info Text"},
    {kSystem + 24, "Info Background"},
};

// Reads the palette at the time of the call, so a swatch keeps the colours that applied when it
// was made. An index without a case of its own, such as 0 or 2, shows the window colour.
QColor SystemColor(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 5: return pal.color(QPalette::Base);
    case 7: case 8: return pal.color(QPalette::Text);
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);
    case 16: case 21: return pal.color(QPalette::Dark);
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return pal.color(QPalette::ButtonText);
    case 20: case 22: return pal.color(QPalette::Light);
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    default: return pal.color(QPalette::Window);
    }
}

QIcon Swatch(const QColor& c)
{
    QPixmap pm(16, 12);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::black);
    // A one-pixel outline reaches one pixel beyond the given width and height, so 15 by 11 frames
    // the 16 by 12 pixmap exactly.
    p.drawRect(0, 0, 15, 11);
    return QIcon(pm);
}

}  // namespace

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent)
{
    for (const NamedColor& c : kColors)
        addItem(Swatch(ToQColor(c.value)), c.name, QVariant::fromValue<qulonglong>(c.value));
}

QColor TColorBox::ToQColor(uint32_t value)
{
    // The high bit marks a system colour and the low byte is its index: 0x80000005 asks for 5.
    if (value & kSystem)
        return SystemColor(static_cast<int>(value & 0xFF));
    // Red sits in the lowest byte: 0x0000FF gives (255, 0, 0) and 0x800000 gives (0, 0, 128).
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QString TColorBox::ColorName(uint32_t value)
{
    for (const NamedColor& c : kColors)
        if (c.value == value)
            return c.name;
    return {};
}

uint32_t TColorBox::SelectedColor() const
{
    // With no current entry the data is invalid and converts to 0, the value of Black.
    return static_cast<uint32_t>(currentData().toULongLong());
}

void TColorBox::SetSelectedColor(uint32_t value)
{
    // Wrapped in the same type as the stored data, so that the comparison is between like
    // variants.
    int i = findData(QVariant::fromValue<qulonglong>(value));
    if (i < 0) {
        // The value 0x123456 is listed as "Custom ($00123456)". The entry stays, so a later call
        // with the same value finds it.
        addItem(Swatch(ToQColor(value)), QString("Custom ($%1)").arg(QString::number(value, 16).rightJustified(8, '0').toUpper()),
                QVariant::fromValue<qulonglong>(value));
        i = count() - 1;
    }
    setCurrentIndex(i);
}
