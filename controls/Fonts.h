#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's text sizes. All text is set in "Verdana"; where the system lacks it, in the
    embedded DejaVu Sans, whose metrics are close, so the editor measures the same everywhere.
*/
namespace Fonts
{
    /** The height of a font class; unknown classes get the smallest one. */
    float heightOf (int fontClass) noexcept;

    /** "Verdana" when the system has it, else the name of the embedded typeface. */
    juce::String typefaceName();
}

/** The font of a class with JUCE style flags (plain everywhere in this product). */
juce::Font makeFont (int fontClass, int styleFlags = juce::Font::plain);

/** The editor's typeface at any height (the popup menu and displays that set their own size). */
juce::Font makeFontWithHeight (float height, int styleFlags = juce::Font::plain);
