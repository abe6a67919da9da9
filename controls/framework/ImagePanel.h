#pragma once

#include "controls/framework/Control.h"
#include "controls/framework/DualImage.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** Shows one embedded picture at its own size (its twin where the screen is denser); the
    editor's background and the parent of most controls. Transparent parts of the picture show
    what lies behind.
*/
class ImagePanel : public Control,
                   public juce::Component
{
public:
    ImagePanel (ControlEditor& editor, const void* pngData, int pngSize, bool opaque);

    void paint (juce::Graphics& g) override;

    const juce::Image& getImage() const noexcept { return pictures.getNormal(); }
    const DualImage& getPictures() const noexcept { return pictures; }

private:
    DualImage pictures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImagePanel)
};

/** A picture over the whole editor that hides itself when any mouse button is released on it. */
class Splash : public ImagePanel
{
public:
    Splash (ControlEditor& editor, const void* pngData, int pngSize);

    void mouseUp (const juce::MouseEvent& e) override;
};
