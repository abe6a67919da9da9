/*
 * Shows its picture only while the pointer is over it, and takes its size from that picture, so
 * the hot area and the drawing cover the same rectangle.
 */
#include "controls/SplashClickArea.h"

SplashClickArea::SplashClickArea (ControlEditor& editor, const void* pngData, int pngSize, juce::Component* t)
    : Control (editor),
      target (t),
      pictures (pngData, pngSize)
{
    setSize (pictures.getNormal().getWidth(), pictures.getNormal().getHeight());
    // Entering and leaving must repaint, since paint decides from the hover state whether to draw
    // at all.
    setRepaintsOnMouseActivity (true);
}

void SplashClickArea::paint (juce::Graphics& g)
{
    if (isMouseOver (false) && ! g.getClipBounds().isEmpty())
        pictures.draw (g);
}

void SplashClickArea::mouseUp (const juce::MouseEvent&)
{
    if (target != nullptr)
        target->setVisible (true);
}
