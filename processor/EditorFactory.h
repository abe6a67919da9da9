#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class AudioProcessor;

/** The plug-in's editor for a processor, holding every current value. The editor defines it, so
    the processor opens its window without including any of the editor's classes.
*/
juce::AudioProcessorEditor* createEditorFor (AudioProcessor& processor);
