/*
 * Gives the editor's labels their common setup and measures their text.
 */
#include "controls/Label.h"

Label::Label (FontClass fontClass, const juce::String& text)
    : juce::Label ({}, text)
{
    setFont (makeFont (fontClass, 0));
    setJustificationType (juce::Justification::bottomLeft);
    setMinimumHorizontalScale (1.0f);
    setBorderSize (juce::BorderSize<int> (0));

    // Follows setFont(), since textWidth() measures in that font; a label without text leaves its
    // size to its owner.
    if (text.isNotEmpty())
        setSize (textWidth(), 16);

    setInterceptsMouseClicks (false, false);
}

int Label::textWidth() const
{
    juce::AttributedString attributed (getText());
    attributed.setFont (getFont());

    juce::TextLayout layout;
    // The huge width keeps long text from wrapping.
    layout.createLayout (attributed, 100000.0f);
    return (int) layout.getWidth() + 2;
}
