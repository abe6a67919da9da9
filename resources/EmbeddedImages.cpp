/*
 * Pairs each embedded picture or font with its byte count, and decodes pictures on request through
 * JUCE's shared cache. A picture's data pointer doubles as its identity: the same pointer that is
 * decoded also leads to the double-size twin.
 */
#include "resources/EmbeddedImages.h"
#include "LentamoBinary.h"

juce::Image EmbeddedData::decodeImage() const
{
    // The cache finds an image by the address of its bytes, which works because embedded data
    // never moves or changes while the plug-in is loaded.
    return juce::ImageCache::getFromMemory (data, size);
}

namespace EmbeddedImages
{
    EmbeddedData background() { return { LentamoBinary::background_png, LentamoBinary::background_pngSize }; }
    EmbeddedData helpScreen() { return { LentamoBinary::help_png, LentamoBinary::help_pngSize }; }
    EmbeddedData powerButton() { return { LentamoBinary::power_button_png, LentamoBinary::power_button_pngSize }; }
    EmbeddedData choiceButton() { return { LentamoBinary::choice_button_png, LentamoBinary::choice_button_pngSize }; }
    EmbeddedData headphones() { return { LentamoBinary::headphones_png, LentamoBinary::headphones_pngSize }; }
    EmbeddedData menuIcon() { return { LentamoBinary::menu_icon_png, LentamoBinary::menu_icon_pngSize }; }
    EmbeddedData productLogo() { return { LentamoBinary::product_logo_png, LentamoBinary::product_logo_pngSize }; }
    EmbeddedData makerLogo() { return { LentamoBinary::maker_logo_png, LentamoBinary::maker_logo_pngSize }; }

    // Compares addresses, not contents, so a copy of a picture's bytes finds nothing, and neither
    // does a twin's own pointer, since only the normal column is searched.
    EmbeddedData doubleSizeOf (const void* pictureData)
    {
        struct Twins
        {
            const char* normal;
            EmbeddedData doubled;
        };

        // A picture added above needs a row here too, or it has no twin to be found.
        static const Twins twins[] = {
            { LentamoBinary::background_png, { LentamoBinary::background2x_png, LentamoBinary::background2x_pngSize } },
            { LentamoBinary::help_png, { LentamoBinary::help2x_png, LentamoBinary::help2x_pngSize } },
            { LentamoBinary::power_button_png, { LentamoBinary::power_button2x_png, LentamoBinary::power_button2x_pngSize } },
            { LentamoBinary::choice_button_png, { LentamoBinary::choice_button2x_png, LentamoBinary::choice_button2x_pngSize } },
            { LentamoBinary::headphones_png, { LentamoBinary::headphones2x_png, LentamoBinary::headphones2x_pngSize } },
            { LentamoBinary::menu_icon_png, { LentamoBinary::menu_icon2x_png, LentamoBinary::menu_icon2x_pngSize } },
            { LentamoBinary::product_logo_png, { LentamoBinary::product_logo2x_png, LentamoBinary::product_logo2x_pngSize } },
            { LentamoBinary::maker_logo_png, { LentamoBinary::maker_logo2x_png, LentamoBinary::maker_logo2x_pngSize } },
        };

        for (const auto& twin : twins)
            if (twin.normal == pictureData)
                return twin.doubled;

        // Null data with size 0 tells the caller to stay with the normal picture; a null argument
        // ends here as well, as no row holds one.
        return { nullptr, 0 };
    }
}

namespace EmbeddedFonts
{
    EmbeddedData fallbackSans() { return { LentamoBinary::DejaVuSans_ttf, LentamoBinary::DejaVuSans_ttfSize }; }
}
