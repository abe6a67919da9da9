#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <ostream>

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
