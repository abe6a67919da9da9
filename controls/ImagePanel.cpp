/*
 * Shows a PNG held in memory at its natural size, which the constructor takes from the decoded
 * image; the splash variant is a non-opaque panel that hides itself on mouse release.
 */
#include "controls/ImagePanel.h"

ImagePanel::ImagePanel (ControlEditor& editor, const void* pngData, int pngSize, bool opaque)
    : Control (editor),
      image (juce::ImageCache::getFromMemory (pngData, pngSize))
{
    // An image that fails to decode measures 0 by 0, so the panel is then empty.
    setSize (image.getWidth(), image.getHeight());
    setOpaque (opaque);
}

void ImagePanel::paint (juce::Graphics& g)
{
    if (image.isValid() && ! g.getClipBounds().isEmpty())
        g.drawImageTransformed (image, juce::AffineTransform());
}

//==============================================================================
Splash::Splash (ControlEditor& editor, const void* pngData, int pngSize)
    : ImagePanel (editor, pngData, pngSize, false)
{
}

void Splash::mouseUp (const juce::MouseEvent&)
{
    setVisible (false);
}
