/*  Draws every picture of Lentamo's editor and writes them as PNG files.

        LentamoPictures <output folder>
        LentamoPictures --contact-sheet <file.png>

    The pictures are drawn with JUCE's software renderer and DejaVu Sans, so the same machine
    setup (Debian 12 with fonts-dejavu-core) gives the same files. The generated files are
    committed in resources/ and compiled into the plug-in. Each picture has a twin drawn at twice
    the pixels ("name@2x.png") for the editor's larger sizes.
*/

#include "EditorArtwork.h"
#include <juce_graphics/juce_graphics.h>

namespace
{
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);

        if (! stream.openedOk())
            return false;

        juce::PNGImageFormat png;
        return png.writeImageToStream (image, stream);
    }
}

int main (int argc, char** argv)
{
    if (argc != 2 && ! (argc == 3 && juce::String (argv[1]) == "--contact-sheet"))
    {
        std::cerr << "usage: LentamoPictures <output folder>" << std::endl
                  << "       LentamoPictures --contact-sheet <file.png>" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;   // fonts and images need JUCE's singletons
    EditorArtwork artwork;

    if (argc == 3)
        return writePng (artwork.drawContactSheet(), juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])) ? 0 : 1;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    int failures = 0;
    auto pictures = artwork.drawAll();

    for (auto& twin : EditorArtwork (2).drawAll())
        pictures.push_back (std::move (twin));

    for (const auto& picture : pictures)
    {
        const auto file = folder.getChildFile (picture.fileName);

        if (writePng (picture.image, file))
            std::cout << picture.fileName << "  " << picture.image.getWidth() << " x " << picture.image.getHeight()
                      << (picture.image.hasAlphaChannel() ? " RGBA  " : " RGB   ") << file.getSize() << " bytes" << std::endl;
        else
            ++failures;
    }

    return failures == 0 ? 0 : 1;
}
