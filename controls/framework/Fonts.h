#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's text sizes, by number: the numbers are part of the design, so they stay as they
    are. Classes without a use in this editor keep their place and height.
*/
enum class FontClass
{
    smallest = 0,   // 10: what unknown classes fall back to
    rowTitle = 1,   // 11.4: the titles over the choice rows
    caption = 2,    // 13.8: button captions, the stopped-transport note, the sheets' section titles
    menu = 3,       // 13.8: the main menu's items
    large = 4,      // 14.8
    headline = 5,   // 31.8
    medium = 6,     // 12.8
    label = 7,      // 12: control titles, knob texts, value displays
    heading = 8     // 25
};

/** All text is set in "Verdana"; where the system lacks it, in the embedded DejaVu Sans, whose
    metrics are close, so the editor measures the same everywhere.
*/
namespace Fonts
{
    /** The height of a font class; unknown classes get the smallest one. */
    float heightOf (FontClass fontClass) noexcept;

    /** "Verdana" when the system has it, else the name of the embedded typeface. */
    juce::String typefaceName();
}

/** The font of a class with JUCE style flags (plain everywhere in this product). */
juce::Font makeFont (FontClass fontClass, int styleFlags = juce::Font::plain);

/** The editor's typeface at any height (the popup menu and displays that set their own size). */
juce::Font makeFontWithHeight (float height, int styleFlags = juce::Font::plain);
