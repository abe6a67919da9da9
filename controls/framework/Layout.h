#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the editor's main popup menu: a dark, rounded, translucent panel without a drop
    shadow, items in the editor's typeface, the highlighted item in the accent colour.
*/
class Layout : public juce::LookAndFeel_V1
{
public:
    Layout();

    std::unique_ptr<juce::DropShadower> createDropShadowerForComponent (juce::Component&) override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    juce::Font getPopupMenuFont() override;

    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Layout)
};
