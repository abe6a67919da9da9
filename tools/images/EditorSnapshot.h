#pragma once

#include "processor/AudioProcessor.h"
#include <iostream>
#include <juce_gui_basics/juce_gui_basics.h>

/** Renders the editor of a processor into an image without a window or screen, with every
    value the processor holds, as the editor shows it on opening.
*/
namespace EditorSnapshot
{
    inline juce::Image render (AudioProcessor& processor, float scale = 1.0f)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
    }

    inline bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        return stream.openedOk() && png.writeImageToStream (image, stream);
    }

    /** Writes the picture and reports it as the command-line tools do; returns their exit code. */
    inline int writePngAndReport (const juce::Image& image, const juce::File& file)
    {
        if (! writePng (image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << std::endl;
            return 1;
        }

        std::cout << file.getFullPathName() << "  " << image.getWidth() << " x " << image.getHeight() << std::endl;
        return 0;
    }
}
