#pragma once

#include "controls/framework/Control.h"
#include "controls/framework/DualImage.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** An invisible hot spot that shows its (highlighted) picture while the pointer is over it and
    makes its target visible when clicked.
*/
class SplashClickArea : public Control,
                        public juce::Component
{
public:
    SplashClickArea (ControlEditor& editor, const void* pngData, int pngSize, juce::Component* target);

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::Component* target;
    DualImage pictures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplashClickArea)
};
