#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <utility>
#include <vector>

/** What lentamo-render was asked to do, read from its command line. */
struct RenderOptions
{
    juce::File input, output;
    juce::String format = "vst3";          // "vst3", "vst2" or "clap"
    juce::File plugin;                     // empty: the built binary of that format
    double tempo = 120.0;                  // beats per minute
    double startBeats = 0.0;               // song position of the first sample
    std::vector<int> blockSizes { 512 };   // the host's blocks, in this order, over and over

    /** The largest block, which the plug-in is prepared for. */
    int largestBlock() const;
    double tailSeconds = 0.0;
    std::vector<std::pair<juce::String, juce::String>> settings;   // parameter name, value text
    juce::File plot;
    int plotWidth = 1200, plotHeight = 420;
    bool listParameters = false;
    bool showHelp = false;
    bool quiet = false;

    /** Reads the arguments (without the program name); on a mistake, says what is wrong. */
    static std::optional<RenderOptions> parse (const juce::StringArray& arguments, juce::String& error);

    static juce::String usage();
};
