#pragma once

#include "controls/framework/Fonts.h"

/** The look of the control galleries' sheets, around the controls that they show in the
    editor's own colours.
*/
namespace SheetLook
{
    inline const juce::Colour ground { 0xff1c1c1c };
    inline const juce::Colour title { 0xffffffff };
    inline const juce::Colour caption { 0xb3ffffff };

    inline juce::Font titleFont() { return makeFont (FontClass::caption, juce::Font::bold); }
    inline juce::Font captionFont() { return makeFont (FontClass::label); }
}
