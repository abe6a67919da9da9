#pragma once

#include "editor/AudioEditorBase.h"
#include "controls/ParamDisplay.h"

/** The operations with which an editor builds its controls; it adds no data. */
class AudioEditorHelpers : public AudioEditorBase
{
public:
    using AudioEditorBase::AudioEditorBase;

    /** A value readout under a control: small text, bottom-left, at (x, 306), 50 x 16, with the
        value a reset restores.
    */
    ParamDisplay& addValueDisplay (const ParameterRecord& record, juce::Component& parent, int x,
                                   ParamDisplay::ValueText valueText, float resetValue);
};
