#pragma once

#include <juce_graphics/juce_graphics.h>

/** Bytes compiled into the plug-in: a PNG picture or a font. */
struct EmbeddedData
{
    const void* data;
    int size;

    /** Decodes a picture through JUCE's image cache, so every later request returns the decoded image;
        an invalid image when the data cannot be decoded.
    */
    juce::Image decodeImage() const;
};

/** The editor's pictures, drawn by tools/images and embedded at build time. */
namespace EmbeddedImages
{
    EmbeddedData background();     // 500 x 335 RGB, the editor's surface
    EmbeddedData helpScreen();     // 500 x 335 RGB
    EmbeddedData powerButton();    // 138 x 400 RGBA, 4 frames
    EmbeddedData choiceButton();   // 52 x 136 RGBA, 4 frames
    EmbeddedData headphones();     // 16 x 16 RGBA mask
    EmbeddedData menuIcon();       // 26 x 69 RGBA, 3 frames
    EmbeddedData productLogo();    // 161 x 34 RGB, highlighted
    EmbeddedData makerLogo();      // 69 x 35 RGB, highlighted

    /** The twin of one of the pictures above, drawn at twice its pixels for the same place (its
        file's name ends in "@2x.png"), found by the picture's bytes, so whatever shows a picture
        finds its twin; no data for bytes that are not one of them.
    */
    EmbeddedData doubleSizeOf (const void* pictureData);
}

/** The sans-serif typeface used where the system lacks the editor's own. */
namespace EmbeddedFonts
{
    EmbeddedData fallbackSans();
}
