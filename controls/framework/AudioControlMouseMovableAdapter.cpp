/*
 * Translates the callbacks of a mouse drag into parameter writes: the gesture calls frame the
 * edit, value changes go through the control, and a reset goes straight to the editor, which knows
 * the defaults. The rastered variant replaces only the value write, so gestures and reset work
 * alike for both.
 */
#include "controls/framework/AudioControlMouseMovableAdapter.h"
#include "controls/framework/AudioEditorBase.h"

AudioControlMouseMovableAdapter::AudioControlMouseMovableAdapter (juce::Component& c, AudioControl& ac)
    : MouseMovableAdapter (c), control (ac)
{
}

void AudioControlMouseMovableAdapter::beginGesture()
{
    control.beginParameterGesture();
}

void AudioControlMouseMovableAdapter::valueChanged (float newValue)
{
    control.setParameterValue (control.getParameterIndex(), newValue);
}

void AudioControlMouseMovableAdapter::resetToDefault()
{
    control.getEditor().resetToDefault (control.getParameterIndex());
}

void AudioControlMouseMovableAdapter::endGesture()
{
    control.endParameterGesture();
}

//==============================================================================
AudioControlMouseMovableAdapterRastered::AudioControlMouseMovableAdapterRastered (juce::Component& c,
                                                                                  AudioControl& ac,
                                                                                  const int& numSteps)
    : AudioControlMouseMovableAdapter (c, ac), steps (&numSteps)
{
}

void AudioControlMouseMovableAdapterRastered::valueChanged (float newValue)
{
    // The count is read through the pointer at each change, so a later change of it takes effect
    // at once; the int given to the constructor must outlive this adapter.
    control.setParameterStep (ParameterRecord::choiceIndex (newValue, *steps));
}
