#pragma once
// OptionsView: the windows that show the settings (options dialog, highlighter, editor font, placement).

#include <cstdint>
#include <string>

#include "window_placement.h"

class tOptions;

// What the settings load and defaults push into the user interface. The main
// window implements it; tests record the calls.
class OptionsView {
public:
    virtual ~OptionsView() = default;
    // The options dialog's editor page: the four colour boxes, the option check
    // boxes (checked when the value is 1), the tab width list (index TabWidth)
    // and the two style groups ("Italic" when the style is 1, else "Normal").
    virtual void ShowEditorOptions(const tOptions& options) = 0;
    // The Java highlighter shared by all editor pages: comment and document
    // attributes with their colours and italic flags, number and string colours.
    virtual void ApplyHighlighter(uint32_t commentColor, bool commentItalic, uint32_t docColor, bool docItalic,
                                  uint32_t numberColor, uint32_t stringColor) = 0;
    // The shared editor font that new editor pages copy.
    virtual void ApplyEditorFont(const std::string& name, int size, uint32_t color) = 0;
    // The three windows' placement.
    virtual void ApplyPlacement(const TDesktopPlacement& placement) = 0;
    // Closes the main window's serial port so that the next connection opens the loaded port.
    virtual void DisconnectSerialPort() = 0;
};
