#pragma once

#include "controls/framework/AudioControl.h"
#include "controls/framework/MouseMovableAdapter.h"

/** A drag adapter that writes its control's parameter inside a change gesture per press. */
class AudioControlMouseMovableAdapter : public MouseMovableAdapter
{
public:
    AudioControlMouseMovableAdapter (juce::Component& component, AudioControl& control);

    void beginGesture() override;
    void valueChanged (float newValue) override;
    void resetToDefault() override;
    void endGesture() override;

protected:
    AudioControl& control;
};

/** A drag adapter for a stepped parameter: the dragged value picks the step. */
class AudioControlMouseMovableAdapterRastered : public AudioControlMouseMovableAdapter
{
public:
    AudioControlMouseMovableAdapterRastered (juce::Component& component, AudioControl& control, const int& numSteps);

    void valueChanged (float newValue) override;

private:
    const int* steps;
};
