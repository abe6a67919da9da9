/*
 * Fills its whole area with one colour, or with the hover colour while the pointer flag is set.
 * The mouse callbacks only flip that flag and repaint; paint does the choosing.
 */
#include "controls/ColouredRect.h"

namespace
{
    juce::Colour fillColour (const juce::Component& c)
    {
        // Only a colour set on the component itself counts; otherwise findColour would go on to
        // the look and feel.
        return c.isColourSpecified (ColouredRect::fillColourId) ? c.findColour (ColouredRect::fillColourId)
                                                                : juce::Colours::black;
    }
}

void ColouredRect::mouseEnter (const juce::MouseEvent&)
{
    mouseIsOver = true;
    repaint();
}

void ColouredRect::mouseExit (const juce::MouseEvent&)
{
    mouseIsOver = false;
    repaint();
}

void ColouredRect::paint (juce::Graphics& g)
{
    if (mouseIsOver && isColourSpecified (hoverColourId))
        g.fillAll (findColour (hoverColourId));
    else
        g.fillAll (fillColour (*this));
}

void ColouredRect::colourChanged()
{
    // An opaque fill lets JUCE skip painting whatever lies under the rectangle.
    const auto opaque = fillColour (*this).isOpaque();

    if (isOpaque() != opaque)
        setOpaque (opaque);

    repaint();
}
