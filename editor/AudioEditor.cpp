#include "editor/AudioEditor.h"
#include "processor/ProductInfo.h"

AudioEditor::AudioEditor (AudioProcessorBase& p)
    : AudioEditorBase (p)
{
    setResizable (false, false);
    setSize (width, height);
}

AudioEditor::~AudioEditor()
{
    detachFromProcessor();
}

void AudioEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1e22));
    g.setColour (juce::Colour (0xffd8dce2));
    g.setFont (28.0f);
    g.drawText (ProductInfo::name, getLocalBounds(), juce::Justification::centred);
}
