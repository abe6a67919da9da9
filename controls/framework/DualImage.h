#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** A picture and its twin drawn at twice the pixels for the same place. Where one unit of the
    editor covers more than one pixel of the screen (a larger editor size, a dense display) the
    twin is drawn, so nothing is ever shown enlarged from the picture's own pixels; at one pixel
    per unit the picture itself is drawn, pixel for pixel.
*/
class DualImage
{
public:
    DualImage() = default;
    DualImage (juce::Image normal, juce::Image doubled);

    /** An embedded picture and the twin that the plug-in embeds beside it, if any. */
    DualImage (const void* pngData, int pngSize);

    const juce::Image& getNormal() const noexcept { return normal; }
    const juce::Image& getDoubled() const noexcept { return doubled; }

    /** The same area of both, given in units of the normal picture. */
    DualImage getClipped (juce::Rectangle<int> area) const;

    /** Both pictures made anew by the same operation (a tint, for example). */
    DualImage transformed (const std::function<juce::Image (const juce::Image&)>& operation) const;

    /** The picture with its top left at the origin, in the normal picture's units. */
    void draw (juce::Graphics& g) const;

    /** Whether a context draws the twin: it has one and a unit covers more than one pixel. */
    bool drawsDoubled (juce::Graphics& g) const;

private:
    juce::Image normal, doubled;
};

/** A button's state picture that draws the twin where the screen is denser than the editor. */
class DualDrawableImage : public juce::DrawableImage
{
public:
    explicit DualDrawableImage (const DualImage& images);

    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::Drawable> createCopy() const override;

    const DualImage& getImages() const noexcept { return images; }

private:
    DualImage images;
};
