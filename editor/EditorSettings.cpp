/*
 * Keeps the chosen editor size in a small XML properties file. Loading and saving each open the
 * file afresh, so nothing is cached between calls and a new window reads what was last saved.
 */
#include "editor/EditorSettings.h"
#include "model/ProductInfo.h"

namespace EditorSettings
{
    namespace
    {
        constexpr const char* sizeKey = "editorSizePercent";

        juce::File userSettingsFolder()
        {
            auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

#if JUCE_MAC
            // On macOS the application data directory is the Library folder, and settings belong
            // one level below it.
            folder = folder.getChildFile ("Application Support");
#endif

            return folder.getChildFile (JucePlugin_Manufacturer);
        }

        std::unique_ptr<juce::PropertiesFile> open()
        {
            juce::PropertiesFile::Options options;
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            options.millisecondsBeforeSaving = -1;   // saved at once, by save()
            return std::make_unique<juce::PropertiesFile> (file(), options);
        }
    }

    juce::File file()
    {
        const auto injected = juce::SystemStats::getEnvironmentVariable (folderVariable, {});
        const auto folder = injected.isNotEmpty() ? juce::File (injected) : userSettingsFolder();
        return folder.getChildFile (juce::String (ProductInfo::name) + ".settings");
    }

    int loadSizePercent (int fallback)
    {
        // The stored number is returned without a range check; setSizePercent turns an unknown
        // size into the default.
        return open()->getIntValue (sizeKey, fallback);
    }

    void saveSizePercent (int percent)
    {
        auto settings = open();
        settings->setValue (sizeKey, percent);
        settings->saveIfNeeded();
    }
}
