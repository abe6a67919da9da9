#include "controls/SplashClickArea.h"

SplashClickArea::SplashClickArea (ControlEditor& editor, const void* pngData, int pngSize, juce::Component* t)
    : Control (editor),
      target (t),
      image (juce::ImageCache::getFromMemory (pngData, pngSize))
{
    setSize (image.getWidth(), image.getHeight());
    setRepaintsOnMouseActivity (true);
}

void SplashClickArea::paint (juce::Graphics& g)
{
    if (isMouseOver (false) && image.isValid() && ! g.getClipBounds().isEmpty())
        g.drawImageTransformed (image, juce::AffineTransform());
}

void SplashClickArea::mouseUp (const juce::MouseEvent&)
{
    if (target != nullptr)
        target->setVisible (true);
}
