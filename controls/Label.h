#pragma once

#include "controls/framework/Fonts.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** Every title, caption and value text of the editor: set in a font class, aligned bottom-left,
    never squeezed, without borders and transparent to the mouse.
*/
class Label : public juce::Label
{
public:
    Label (FontClass fontClass, const juce::String& text);

    /** The laid-out width of the text in the label's font, plus 2 pixels. */
    int textWidth() const;

    /** Greying out is not shown: a label looks the same enabled or not. */
    void enablementChanged() override {}
};
