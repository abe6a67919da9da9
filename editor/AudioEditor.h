#pragma once

#include "editor/AudioEditorBase.h"

/** The plug-in's editor window: a fixed 500 x 335 pixel surface. */
class AudioEditor : public AudioEditorBase
{
public:
    static constexpr int width = 500;
    static constexpr int height = 335;

    explicit AudioEditor (AudioProcessorBase& processor);
    ~AudioEditor() override;

    void paint (juce::Graphics& g) override;
};
