#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

/** The artwork of Lentamo's editor: the background, the help picture, the button strips, the
    icons and the highlighted logos. Everything is drawn from code at the places where the editor
    puts its controls, so the pictures line up with them pixel for pixel.

    The same drawing at two pixels per unit gives each picture's double-size twin, which the
    editor shows at its larger sizes and on dense screens.
*/
class EditorArtwork
{
public:
    explicit EditorArtwork (int pixelsPerUnit = 1);

    struct Picture
    {
        juce::String fileName;
        juce::Image image;
    };

    /** Every picture, with the file name under which the plug-in embeds it (a twin's name ends
        in "@2x.png").
    */
    std::vector<Picture> drawAll() const;

    juce::Image drawBackground (bool highlightedLogos) const;
    juce::Image drawHelpScreen() const;
    juce::Image drawPowerButtonStrip() const;
    juce::Image drawChoiceButtonStrip() const;
    juce::Image drawHeadphonesIcon() const;
    juce::Image drawMenuIconStrip() const;

    /** The logos as the background shows them under the pointer, with the surface around them. */
    juce::Image drawProductLogoHighlight() const;
    juce::Image drawMakerLogoHighlight() const;

    /** A contact sheet for checking the artwork by eye: every frame of every strip on the
        background, at the places and in the states the editor uses (at one pixel per unit).
    */
    juce::Image drawContactSheet() const;

    static constexpr int width = 500;
    static constexpr int height = 335;

private:
    /** An empty picture of w x h units. */
    juce::Image makeCanvas (bool withAlpha, int w, int h) const;

    /** Makes a context on a canvas draw in units. */
    void drawInUnits (juce::Graphics& g) const;

    juce::Font regular (float height) const;
    juce::Font bold (float height) const;

    void drawSurface (juce::Graphics& g) const;
    void drawHeaderAndFooterLines (juce::Graphics& g) const;
    void drawPowerWell (juce::Graphics& g) const;
    void drawProductLogo (juce::Graphics& g, bool highlighted) const;
    void drawMakerLogo (juce::Graphics& g, bool highlighted) const;

    void drawHelpTitle (juce::Graphics& g) const;
    void drawHelpLoopRow (juce::Graphics& g) const;
    void drawHelpPower (juce::Graphics& g) const;
    void drawHelpFades (juce::Graphics& g) const;
    void drawHelpModeRow (juce::Graphics& g) const;
    void drawHelpKnobs (juce::Graphics& g) const;
    void drawHelpBand (juce::Graphics& g) const;

    void drawLines (juce::Graphics& g, const juce::StringArray& lines, juce::Rectangle<float> area,
                    juce::Justification justification) const;
    void drawHeading (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      juce::Justification justification) const;

    int pixelsPerUnit;
    juce::Typeface::Ptr regularTypeface, boldTypeface;
};
