/*
 * Supplies fonts from the preferred typeface if the system has it, otherwise from an embedded one,
 * and from JUCE's default sans serif if that can't be loaded. typefaceName and makeFontWithHeight
 * follow this same order, so the name reported belongs to the font that is made.
 */
#include "controls/framework/Fonts.h"
#include "resources/EmbeddedImages.h"

namespace
{
    const juce::String preferredTypeface ("Verdana");

    bool systemHasPreferredTypeface()
    {
        // The system's font list is searched once, ignoring case, and the answer holds until the
        // program ends.
        static const bool found = juce::Font::findAllTypefaceNames().contains (preferredTypeface, true);
        return found;
    }

    juce::Typeface::Ptr embeddedTypeface()
    {
        // Created on first use and shared by later fonts, so the font data is loaded only once.
        static const juce::Typeface::Ptr typeface = [] {
            const auto font = EmbeddedFonts::fallbackSans();
            return juce::Typeface::createSystemTypefaceFor (font.data, (size_t) font.size);
        }();

        return typeface;
    }
}

namespace Fonts
{
    float heightOf (FontClass fontClass) noexcept
    {
        constexpr float heights[] = { 10.0f, 11.4f, 13.8f, 13.8f, 14.8f, 31.8f, 12.8f, 12.0f, 25.0f };
        const auto number = (int) fontClass;
        // The class number is the index into the table: 5 gives 31.8, while a number outside it,
        // such as 9, gives the first height, 10.0.
        return juce::isPositiveAndBelow (number, (int) std::size (heights)) ? heights[number] : heights[0];
    }

    juce::String typefaceName()
    {
        if (systemHasPreferredTypeface())
            return preferredTypeface;

        auto typeface = embeddedTypeface();
        return typeface != nullptr ? typeface->getName() : juce::Font::getDefaultSansSerifFontName();
    }
}

juce::Font makeFontWithHeight (float height, int styleFlags)
{
    if (systemHasPreferredTypeface())
        return juce::Font (preferredTypeface, height, styleFlags);

    if (auto typeface = embeddedTypeface())
    {
        juce::Font font (typeface);
        // A font made from a typeface alone starts at JUCE's default height, so the wanted one is
        // set afterwards.
        font.setHeight (height);

        if (styleFlags != juce::Font::plain)
            font.setStyleFlags (styleFlags);

        return font;
    }

    return juce::Font (height, styleFlags);
}

juce::Font makeFont (FontClass fontClass, int styleFlags)
{
    return makeFontWithHeight (Fonts::heightOf (fontClass), styleFlags);
}
