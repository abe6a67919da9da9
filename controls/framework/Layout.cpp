#include "controls/framework/Layout.h"
#include "controls/framework/Fonts.h"
#include "controls/framework/Palette.h"
#include <cmath>

Layout::Layout()
{
    // The panel paints its own background (drawPopupMenuBackground), so the window's is clear.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::PopupMenu::textColourId, Palette::text);
    setColour (juce::PopupMenu::headerTextColourId, Palette::menuHeaderText);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::accentOn);
}

std::unique_ptr<juce::DropShadower> Layout::createDropShadowerForComponent (juce::Component&)
{
    // The translucent rounded panel would show a square shadow through its corners.
    return {};
}

void Layout::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto w = (float) width;
    const auto h = (float) height;
    constexpr float corner = 5.0f;

    g.setColour (Palette::menuPanel);
    g.fillRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, corner);

    g.setColour (Palette::menuRim);
    g.drawRoundedRectangle (1.5f, 1.5f, w - 3.0f, h - 3.0f, corner, 4.0f);

    g.setColour (Palette::menuOutline);
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, corner, 0.5f);
}

void Layout::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                const juce::Colour* textColour)
{
    // V1's base draws items the way this menu wants them, with this look's font and colours.
    juce::LookAndFeel_V2::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                             text, shortcutKeyText, icon, textColour);
}

juce::Font Layout::getPopupMenuFont()
{
    return makeFont (FontClass::menu);
}

void Layout::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                        int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        juce::LookAndFeel_V2::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight,
                                                         idealWidth, idealHeight);
        return;
    }

    // Tighter than JUCE's default: 32 pixels of margin instead of two item heights.
    const auto font = getPopupMenuFont();
    idealHeight = juce::roundToInt (font.getHeight() * 1.3f);
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + 32;
}
