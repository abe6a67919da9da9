/*  Writes a picture of Lentamo's editor, as it opens with the default preset.

        LentamoSnapshot <file.png> [scale] [--help]

    --help shows the help screen instead of the controls.
*/

#include "EditorSnapshot.h"
#include "controls/ImagePanel.h"
#include "editor/AudioEditor.h"

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: LentamoSnapshot <file.png> [scale] [--help]" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    float scale = 1.0f;
    bool showHelp = false;

    for (int i = 2; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if (argument == "--help")
            showHelp = true;
        else
            scale = juce::jlimit (0.25f, 4.0f, argument.getFloatValue());
    }

    AudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    if (showHelp)
        if (auto* lentamoEditor = dynamic_cast<AudioEditor*> (editor.get()))
            lentamoEditor->getHelpScreen().setVisible (true);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
    editor.reset();

    if (! EditorSnapshot::writePng (image, file))
    {
        std::cerr << "cannot write " << file.getFullPathName() << std::endl;
        return 1;
    }

    std::cout << file.getFullPathName() << "  " << image.getWidth() << " x " << image.getHeight() << std::endl;
    return 0;
}
