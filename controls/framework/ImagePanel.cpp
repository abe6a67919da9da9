/*
 * Sizes a component to its picture's normal version, whatever the screen, and draws that picture
 * on each paint. A splash hides on release.
 */
#include "controls/framework/ImagePanel.h"

ImagePanel::ImagePanel (ControlEditor& editor, const void* pngData, int pngSize, bool opaque)
    : Control (editor),
      pictures (pngData, pngSize)
{
    setSize (getImage().getWidth(), getImage().getHeight());
    setOpaque (opaque);
}

void ImagePanel::paint (juce::Graphics& g)
{
    if (! g.getClipBounds().isEmpty())
        pictures.draw (g);
}

//==============================================================================
Splash::Splash (ControlEditor& editor, const void* pngData, int pngSize)
    : ImagePanel (editor, pngData, pngSize, false)
{
}

void Splash::mouseUp (const juce::MouseEvent&)
{
    // Hiding keeps the component, so setVisible can show it again.
    setVisible (false);
}
