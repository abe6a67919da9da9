#pragma once

#include "tools/PluginHost.h"
#include <cstdlib>
#include <juce_audio_processors/juce_audio_processors.h>
#include <ostream>
#include <stdexcept>

/** A built plug-in binary: its format as PluginHost::load names it, and where the build put it. */
struct BuiltBinary
{
    const char* format;
    const char* path;
};

/** Names a test by the binary's format. */
inline std::ostream& operator<< (std::ostream& s, const BuiltBinary& b)
{
    return s << b.format;
}

/** The sample rate and the largest block that the hosting tests prepare the built plug-ins for. */
constexpr double hostSampleRate = 44100.0;
constexpr int hostBlockSize = 512;

/** Lets the window system and the plug-in's timers run for a while. */
inline void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** A plug-in's parameter by the name the host shows. */
inline juce::AudioProcessorParameter& parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (64) == name)
            return *p;

    throw std::runtime_error ("no parameter " + name.toStdString());
}

/** Loads a built binary as a host does. JUCE's LV2 host first scans the standard folders, and a
    copy installed in ~/.lv2 would win over the build's bundle, so that scan runs with an empty
    home folder.
*/
inline std::unique_ptr<juce::AudioPluginInstance> loadBuilt (const BuiltBinary& binary, juce::String& error)
{
    if (juce::String (binary.format) != "LV2")
        return PluginHost::load (binary.format, juce::File (binary.path), hostSampleRate, hostBlockSize, error);

    const auto emptyHome = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("lentamo-lv2-home");
    emptyHome.createDirectory();

    const juce::String realHome (std::getenv ("HOME"));
    setenv ("HOME", emptyHome.getFullPathName().toRawUTF8(), 1);
    auto plugin = PluginHost::load (binary.format, juce::File (binary.path), hostSampleRate, hostBlockSize, error);
    setenv ("HOME", realHome.toRawUTF8(), 1);
    return plugin;
}
