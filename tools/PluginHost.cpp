/*
 * Turns a built plug-in binary into a JUCE plug-in instance and reports the song position to it.
 * Loading checks that the binary exists, sends CLAP to its own loader, and otherwise lets the JUCE
 * format of the given name scan the binary and creates the first plug-in found. A failure noticed
 * here returns null with a message in error.
 */
#include "PluginHost.h"
#include "tools/clap/ClapPluginInstance.h"

namespace PluginHost
{
    /** LV2 plug-ins are named by URI, not by path: scanning the bundle's folder loads the bundle.
        The scan lists every LV2 plug-in on the system too, so the one taken is the one that the
        bundle's own manifest names. Other formats take the path itself.
    */
    static juce::String identifierFor (juce::AudioPluginFormat& format, const juce::File& binary)
    {
        if (format.getName() != "LV2")
            return binary.getFullPathName();

        const auto manifest = binary.getChildFile ("manifest.ttl").loadFileAsString();

        // The angle brackets make the match exact: without them the URI urn:a would also be found
        // in a manifest that names only urn:ab.
        for (const auto& uri : format.searchPathsForPlugins (juce::FileSearchPath (binary.getParentDirectory().getFullPathName()),
                                                             false, false))
            if (manifest.contains ("<" + uri + ">"))
                return uri;

        // Reached when the manifest cannot be read or names none of the URIs found.
        return binary.getFullPathName();
    }

    std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& formatName, const juce::File& binary,
                                                     double sampleRate, int blockSize, juce::String& error)
    {
        if (! binary.exists())
        {
            error = "The plug-in binary " + binary.getFullPathName() + " does not exist.";
            return {};
        }

        if (formatName == "CLAP")
            return ClapPluginInstance::load (binary, sampleRate, blockSize, error);

        juce::AudioPluginFormatManager formats;
        formats.addDefaultFormats();

        for (auto* format : formats.getFormats())
        {
            if (format->getName() != formatName)
                continue;

            juce::OwnedArray<juce::PluginDescription> found;
            format->findAllTypesForFile (found, identifierFor (*format, binary));

            if (found.isEmpty())
            {
                error = "No " + formatName + " plug-in could be loaded from " + binary.getFullPathName() + ".";
                return {};
            }

            return formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
        }

        error = "This build cannot host the plug-in format " + formatName + ".";
        return {};
    }

    juce::Optional<juce::AudioPlayHead::PositionInfo> RunningPlayHead::getPosition() const
    {
        PositionInfo info;
        info.setBpm (tempo);
        info.setPpqPosition (position());
        info.setIsPlaying (playing);
        info.setTimeSignature (TimeSignature { 4, 4 });
        // Counts the starting beats too. Starting at beat 8 with 120 BPM and 48000 Hz, 48000
        // samples add 2 beats, so position() is 10 and the time is 10 * 60 / 120 = 5 seconds.
        info.setTimeInSeconds (position() * 60.0 / tempo);
        return info;
    }
}
