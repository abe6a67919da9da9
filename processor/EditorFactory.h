#pragma once

namespace juce
{
    class AudioProcessorEditor;
}
class AudioProcessor;

/** Makes the plug-in's editor for a processor and hands it every current value. The editor
    defines it, so the processor opens its window without including the editor.
*/
juce::AudioProcessorEditor* createEditorFor (AudioProcessor& processor);
