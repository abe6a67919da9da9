/*
 * Keeps a picture together with its twin and chooses between them at each draw by the scale of the
 * graphics context. Clipping and transforming treat both alike, so the pair stays matched, and a
 * missing twin stays an invalid image, which makes every draw use the normal picture. The drawable
 * wraps such a pair for use where JUCE expects a juce::Drawable.
 */
#include "controls/framework/DualImage.h"
#include "resources/EmbeddedImages.h"

DualImage::DualImage (juce::Image normalImage, juce::Image doubledImage)
    : normal (std::move (normalImage)), doubled (std::move (doubledImage))
{
}

DualImage::DualImage (const void* pngData, int pngSize)
    : normal (juce::ImageCache::getFromMemory (pngData, pngSize))
{
    // The twin is looked up by the address of the embedded data, so pngData must be the embedded
    // array itself, not a copy.
    const auto twin = EmbeddedImages::doubleSizeOf (pngData);

    if (twin.data != nullptr)
        doubled = twin.decodeImage();
}

DualImage DualImage::getClipped (juce::Rectangle<int> area) const
{
    // An area of 20 by 10 at (5, 3) is cut from the twin as 40 by 20 at (10, 6).
    return { normal.isValid() ? normal.getClippedImage (area) : juce::Image(),
             doubled.isValid() ? doubled.getClippedImage (area * 2) : juce::Image() };
}

DualImage DualImage::transformed (const std::function<juce::Image (const juce::Image&)>& operation) const
{
    return { operation (normal), doubled.isValid() ? operation (doubled) : juce::Image() };
}

bool DualImage::drawsDoubled (juce::Graphics& g) const
{
    return doubled.isValid() && g.getInternalContext().getPhysicalPixelScaleFactor() > 1.0f;
}

void DualImage::draw (juce::Graphics& g) const
{
    // The scale brings the twin back to the normal picture's size: 100 units over 200 pixels gives
    // 0.5.
    if (drawsDoubled (g))
        g.drawImageTransformed (doubled, juce::AffineTransform::scale ((float) normal.getWidth() / (float) doubled.getWidth(),
                                                                       (float) normal.getHeight() / (float) doubled.getHeight()));
    else if (normal.isValid())
        g.drawImageTransformed (normal, juce::AffineTransform());
}

//==============================================================================
DualDrawableImage::DualDrawableImage (const DualImage& dual)
    : images (dual)
{
    // The base class takes its bounds from this image, so layout stays in normal units whichever
    // picture is drawn.
    setImage (images.getNormal());
}

void DualDrawableImage::paint (juce::Graphics& g)
{
    if (! images.drawsDoubled (g))
    {
        juce::DrawableImage::paint (g);
        return;
    }

    // DualImage::draw sets no opacity of its own, so the drawable's must be put into the context
    // first.
    g.setOpacity (getOpacity());
    images.draw (g);
}

std::unique_ptr<juce::Drawable> DualDrawableImage::createCopy() const
{
    // juce::DrawableButton keeps copies of its pictures; a copy of the base type would lose the
    // twin.
    return std::make_unique<DualDrawableImage> (*this);
}
