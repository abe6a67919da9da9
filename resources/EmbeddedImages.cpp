#include "resources/EmbeddedImages.h"
#include "LentamoBinary.h"

juce::Image EmbeddedData::decodeImage() const
{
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
}

namespace EmbeddedFonts
{
    EmbeddedData fallbackSans() { return { LentamoBinary::DejaVuSans_ttf, LentamoBinary::DejaVuSans_ttfSize }; }
}
