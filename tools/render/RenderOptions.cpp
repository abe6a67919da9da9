/*
 * Turns the command line into a filled set of options or a message about the first mistake found.
 * The arguments are read once from left to right, each option checking its own value, and words
 * that are not options are collected as file names and counted at the end. Only the form and range
 * of values are checked here; whether files exist and whether parameter names are known is left to
 * the renderer.
 */
#include "RenderOptions.h"
#include <algorithm>
#include <cmath>

namespace
{
    // Leaves the result alone when the text is empty or holds other characters. Exponents pass, so
    // "1e3" is 1000, and the finite check refuses a number that overflowed.
    bool readNumber (const juce::String& text, double& result)
    {
        const auto t = text.trim();
        if (t.isEmpty() || ! t.containsOnly ("0123456789.+-eE"))
            return false;

        result = t.getDoubleValue();
        return std::isfinite (result);
    }

    /** "512" or a list such as "64,100,333", each a whole number of samples from 1 to 65536. */
    bool readBlockSizes (const juce::String& text, std::vector<int>& sizes, juce::String& error)
    {
        // Collected apart from the target, so a bad item leaves the earlier sizes unchanged.
        std::vector<int> read;

        for (const auto& part : juce::StringArray::fromTokens (text, ",", ""))
        {
            double number = 0.0;

            // The range is checked before the cast to int below. 64.5 fails the comparison with
            // its floor, and the empty item in "64,,100" fails as a number.
            if (! readNumber (part, number) || number < 1.0 || number > 65536.0 || number != std::floor (number))
            {
                error = "--block takes whole numbers of samples from 1 to 65536, separated by commas, not \"" + text + "\".";
                return false;
            }

            read.push_back ((int) number);
        }

        sizes = read;
        return true;
    }
}

// Needs at least one size in the list, which starts out holding 512. For 64,100,333 it gives 333,
// enough for each block that the renderer cuts.
int RenderOptions::largestBlock() const
{
    return *std::max_element (blockSizes.begin(), blockSizes.end());
}

// The ranges and defaults are plain text here, so changing a limit in parse or a default in the
// struct means changing this text too.
juce::String RenderOptions::usage()
{
    return "usage: lentamo-render INPUT OUTPUT [options]\n"
           "       lentamo-render --list [--format vst3|vst2|clap] [--plugin PATH]\n"
           "\n"
           "Renders an audio file (WAV, AIFF, FLAC or Ogg Vorbis) through the Lentamo plug-in with a\n"
           "playing transport, and writes WAV (or FLAC when OUTPUT ends in .flac).\n"
           "\n"
           "  --tempo BPM          tempo of the transport, 1 to 999 (default 120)\n"
           "  --start BEATS        song position of the first sample in beats (default 0)\n"
           "  --block N[,N...]     block size in samples, 1 to 65536 (default 512); a list\n"
           "                       cuts the blocks unevenly, its sizes in turn\n"
           "  --set NAME=VALUE     set a parameter by name, with the texts of the editor\n"
           "                       (--set \"Loop Length=1 Bar\" --set Mode=2x --set Mix=50%\n"
           "                       --set \"Split Low=200Hz\") or a number from 0 to 1\n"
           "  --tail SECONDS       render this much silence after the input (default 0)\n"
           "  --plot FILE.png      draw input and output over time with bars and loops marked\n"
           "  --plot-size WxH      size of the picture in pixels (default 1200x420)\n"
           "  --format vst3|vst2|clap\n"
           "                       which plug-in binary to host (default vst3)\n"
           "  --plugin PATH        host the plug-in at PATH instead of the built one\n"
           "  --list               print every parameter with the values it accepts\n"
           "  --quiet              no progress bar\n";
}

// Returns nothing on a mistake, with the reason in the error text. When an option is repeated the
// last one wins, except --set, which adds up in the order given.
std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    juce::StringArray positional;

    // Moves the caller's index onto the value, so the loop does not read it again as an option.
    // The value is taken whatever it looks like, which lets "--start -4" pass a negative number.
    auto valueAfter = [&] (int& i, juce::String& value) -> bool {
        if (i + 1 >= args.size())
        {
            error = args[i] + " needs a value. See --help.";
            return false;
        }
        value = args[++i];
        return true;
    };

    for (int i = 0; i < args.size(); ++i)
    {
        // Stays bound to the option's own text after the index moves on, so the messages below can
        // still name the option.
        const auto& arg = args[i];
        juce::String value;
        double number = 0.0;

        // Reading goes on after --help, so a mistake further along is still reported instead of
        // the help.
        if (arg == "--help" || arg == "-h")
        {
            options.showHelp = true;
        }
        else if (arg == "--list")
        {
            options.listParameters = true;
        }
        else if (arg == "--quiet")
        {
            options.quiet = true;
        }
        else if (arg == "--block")
        {
            // The list is read only when a value was there; otherwise the message from valueAfter
            // stands.
            if (! valueAfter (i, value) || ! readBlockSizes (value, options.blockSizes, error))
                return std::nullopt;
        }
        else if (arg == "--tempo" || arg == "--start" || arg == "--tail")
        {
            if (! valueAfter (i, value))
                return std::nullopt;

            // The three numeric options share this check, then each applies its own range.
            if (! readNumber (value, number))
            {
                error = arg + " takes a number, not \"" + value + "\".";
                return std::nullopt;
            }

            if (arg == "--tempo")
            {
                if (number < 1.0 || number > 999.0)
                {
                    error = "The tempo must be from 1 to 999 beats per minute, not " + value + ".";
                    return std::nullopt;
                }
                options.tempo = number;
            }
            else if (arg == "--start")
            {
                // Any finite number is accepted, also a negative one, which puts the first sample
                // before beat 0.
                options.startBeats = number;
            }
            else if (arg == "--tail")
            {
                if (number < 0.0 || number > 3600.0)
                {
                    error = "--tail takes from 0 to 3600 seconds, not " + value + ".";
                    return std::nullopt;
                }
                options.tailSeconds = number;
            }
        }
        else if (arg == "--set")
        {
            if (! valueAfter (i, value))
                return std::nullopt;

            if (! value.containsChar ('='))
            {
                error = "--set takes NAME=VALUE, for example --set \"Loop Length=1 Bar\"; got \"" + value + "\".";
                return std::nullopt;
            }

            // Split at the first equals sign, so the value itself may contain more of them. Names
            // and values can be judged only against the loaded plug-in, so they are kept as text.
            options.settings.emplace_back (value.upToFirstOccurrenceOf ("=", false, false).trim(),
                                           value.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "--plot")
        {
            if (! valueAfter (i, value))
                return std::nullopt;
            // A relative path counts from the working directory; an absolute one is kept as it is.
            options.plot = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg == "--plot-size")
        {
            if (! valueAfter (i, value))
                return std::nullopt;

            // The "x" may be a capital. Without one, "1200" gives a width of 1200 and a height of
            // 0, which the range check refuses.
            const auto w = value.upToFirstOccurrenceOf ("x", false, true).getIntValue();
            const auto h = value.fromFirstOccurrenceOf ("x", false, true).getIntValue();

            if (w < 200 || h < 120 || w > 10000 || h > 10000)
            {
                error = "--plot-size takes WIDTHxHEIGHT from 200x120 to 10000x10000, not \"" + value + "\".";
                return std::nullopt;
            }
            options.plotWidth = w;
            options.plotHeight = h;
        }
        else if (arg == "--format")
        {
            if (! valueAfter (i, value))
                return std::nullopt;

            value = value.toLowerCase();
            // "vst" is accepted as another word for "vst2", so later code meets just three format
            // names.
            if (value == "vst")
                value = "vst2";

            if (value != "vst3" && value != "vst2" && value != "clap")
            {
                error = "--format takes vst3, vst2 or clap, not \"" + value + "\".";
                return std::nullopt;
            }
            options.format = value;
        }
        else if (arg == "--plugin")
        {
            if (! valueAfter (i, value))
                return std::nullopt;
            options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            // A single "-" is not treated as an option; it counts as a file name.
            error = "Unknown option " + arg + ". See --help.";
            return std::nullopt;
        }
        else
        {
            positional.add (arg);
        }
    }

    // Neither of these uses the input and output, so the count of file names is not checked for
    // them.
    if (options.showHelp || options.listParameters)
        return options;

    if (positional.size() != 2)
    {
        error = positional.size() < 2 ? "Name an input file and an output file. See --help."
                                      : "Too many file names: " + positional.joinIntoString (" ") + ". See --help.";
        return std::nullopt;
    }

    options.input = juce::File::getCurrentWorkingDirectory().getChildFile (positional[0]);
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (positional[1]);
    return options;
}
