// Compares a host's render of the plug-in with the render tool's: prints the largest absolute
// difference and the RMS of the difference, and fails when they differ by more than the tolerance.
// With --differs-from DRY it also fails when the render is the dry input, so two renders in which
// the effect never engaged cannot pass as equal.
#include <cstdio>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
    struct Difference
    {
        double largest = 0.0, rms = 0.0;
        int firstSampleOver = -1;   // where the first difference above the tolerance is
    };

    // Gives an empty optional when none of the registered formats can open the file, which main
    // reports as a failed comparison. Otherwise the whole file is held in memory as float samples.
    std::optional<juce::AudioBuffer<float>> read (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
            return {};

        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    }

    // Loops by the shape of a and reads b at the same indices, so callers must have passed both
    // through sameShape first.
    Difference compare (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, double tolerance)
    {
        Difference d;
        double sumOfSquares = 0.0;

        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
            {
                const auto e = (double) a.getSample (c, i) - (double) b.getSample (c, i);
                d.largest = std::max (d.largest, std::abs (e));
                // The outer loop goes by channel, so a later channel can differ earlier in time.
                // If channel 0 first exceeds the tolerance at sample 500 and channel 1 at sample
                // 20, the result is 20.
                if (std::abs (e) > tolerance && (d.firstSampleOver < 0 || i < d.firstSampleOver))
                    d.firstSampleOver = i;
                sumOfSquares += e * e;
            }

        // The mean is taken over the samples of all channels together: 2 channels of 1000 samples
        // divide by 2000. The lower bound of 1 makes empty audio give 0 instead of dividing zero
        // by zero.
        d.rms = std::sqrt (sumOfSquares / std::max (1.0, (double) a.getNumChannels() * a.getNumSamples()));
        return d;
    }

    bool sameShape (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        return a.getNumChannels() == b.getNumChannels() && a.getNumSamples() == b.getNumSamples();
    }
}

int main (int argc, char** argv)
{
    juce::StringArray args (argv + 1, argc - 1);
    // Both options are taken out of the list together with their values, wherever they stand, so
    // that the two file names end up at indices 0 and 1.
    const auto dryIndex = args.indexOf ("--differs-from");
    const auto dryName = dryIndex >= 0 ? args[dryIndex + 1] : juce::String();
    if (dryIndex >= 0)
        args.removeRange (dryIndex, 2);

    const auto toleranceIndex = args.indexOf ("--tolerance");
    const auto tolerance = toleranceIndex >= 0 ? args[toleranceIndex + 1].getDoubleValue() : 1.0e-6;
    if (toleranceIndex >= 0)
        args.removeRange (toleranceIndex, 2);

    // Wrong usage exits with 2, a failed comparison or unreadable audio with 1, so a calling
    // script can tell them apart.
    if (args.size() != 2)
    {
        std::fprintf (stderr, "usage: %s RENDER.wav EXPECTED.wav [--tolerance T] [--differs-from DRY.wav]\n", argv[0]);
        return 2;
    }

    const auto render = read (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]));
    const auto expected = read (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));

    if (! render || ! expected || ! sameShape (*render, *expected))
    {
        std::fprintf (stderr, "%s and %s are not both readable audio of the same length and channel count\n",
                      args[0].toRawUTF8(), args[1].toRawUTF8());
        return 1;
    }

    const auto d = compare (*render, *expected, tolerance);
    std::printf ("max difference %.3g, RMS of the difference %.3g (tolerance %.3g)\n", d.largest, d.rms, tolerance);

    if (dryName.isNotEmpty())
    {
        const auto dry = read (juce::File::getCurrentWorkingDirectory().getChildFile (dryName));

        if (! dry || ! sameShape (*dry, *render))
        {
            std::fprintf (stderr, "%s is not readable audio of the render's shape\n", dryName.toRawUTF8());
            return 1;
        }

        const auto effect = compare (*render, *dry, tolerance);
        std::printf ("the render differs from the dry input by %.3g at most (RMS %.3g)\n", effect.largest, effect.rms);

        // This limit is fixed and does not follow the tolerance: a render at most 0.004 away from
        // the dry input fails here even with a tolerance of 1e-6.
        if (effect.largest < 0.01)
        {
            std::printf ("FAILED: the render is the dry input; the effect never engaged\n");
            return 1;
        }
    }

    // Tested after the dry check, so a render that fails both is reported as dry.
    if (d.largest > tolerance)
    {
        std::printf ("FAILED: the renders differ by more than %.3g, first at sample %d\n", tolerance, d.firstSampleOver);
        return 1;
    }

    return 0;
}
